# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Shared by the LaTeX checks: converting an export into a scratch folder,
# writing the documents that cite every entry, running the TeX engines,
# BibTeX and biber so that every error they report can be read afterwards.

. "$(dirname "${BASH_SOURCE[0]}")/check_common.sh"

# need_tex_file FILE...: skips the check (or fails it under
# REFLOOM_REQUIRE_TOOLS=1) unless kpsewhich finds every FILE.
need_tex_file() {
  local file
  need_tool kpsewhich
  for file in "$@"; do
    kpsewhich "$file" >/dev/null 2>&1 && continue
    [ "${REFLOOM_REQUIRE_TOOLS:-0}" = 1 ] && die "$file is not installed (kpsewhich cannot find it)"
    skip "$file is not installed (kpsewhich cannot find it)"
  done
}

# need_style_tools STYLE: the programs and TeX files that STYLE's run needs
# (a style of typeset_in_style, or "datamodel" for biber's check of the
# entries alone).
need_style_tools() {
  case $1 in
    datamodel) need_tool biber ;;
    biblatex)
      need_tool lualatex
      need_tool biber
      need_tex_file biblatex.sty
      ;;
    biblatex-pdflatex)
      need_tool pdflatex
      need_tool biber
      need_tex_file biblatex.sty t1lmr.fd lmodern.sty
      ;;
    plain | alpha | abbrv | unsrt | plainnat | IEEEtran | apalike | plain-lualatex | alpha-lualatex | \
      plainnat-lualatex | plainnat-nourl | plainnat-nourl-lualatex)
      need_tool "$(bibtex_engine "$1")"
      need_tool bibtex
      need_tex_file "$(bibtex_style "$1").bst" t1lmr.fd lmodern.sty
      [ "$(bibtex_style "$1")" = plainnat ] && need_tex_file natbib.sty
      ;;
    *) die "unknown style $1" ;;
  esac
  return 0
}

# bibtex_style STYLE, bibtex_engine STYLE: the BibTeX style and the TeX
# engine of a classic STYLE: "plainnat" is plainnat with pdflatex,
# "plainnat-lualatex" the same BibTeX style with lualatex; "plainnat-nourl"
# (and "plainnat-nourl-lualatex") is plainnat in a document without the url
# package, where plainnat prints a doi as text.
bibtex_style() {
  local style=${1%-lualatex}
  echo "${style%-nourl}"
}
bibtex_engine() {
  case $1 in
    *-lualatex) echo lualatex ;;
    *) echo pdflatex ;;
  esac
}

# convert REFLOOM EXPORT BIB [OPTION...]: refloom (with the OPTIONs, such as
# --full) appends EXPORT's entries to BIB (a file in the scratch folder, the
# export is read in place); its standard output and error go beside BIB.
# Fails unless refloom exits 0, writes at least one entry and writes nothing
# but warnings (about lines the export holds outside its records, say) to
# standard error; prints the number of entries written.
convert() {
  local refloom=$1 export_file=$2 bib=$3 status=0 entries
  shift 3
  "$refloom" "$@" "$export_file" "$bib" >"$bib.stdout" 2>"$bib.stderr" || status=$?
  [ "$status" = 0 ] || die "refloom exited with $status on $export_file: $(cat "$bib.stderr")"
  if other_messages "$bib.stderr" | grep -aq .; then
    die "refloom wrote more than warnings to standard error on $export_file: $(head -5 "$bib.stderr")"
  fi
  entries=$(count_lines '^@[a-z]+ \{ ' "$bib")
  [ "$entries" -gt 0 ] || die "refloom wrote no entry for $export_file"
  echo "$entries"
}

# count_lines PATTERN FILE: how many lines of FILE match the extended regular
# expression PATTERN (0 when none, or when FILE is missing).
count_lines() {
  [ -e "$2" ] || {
    echo 0
    return
  }
  grep -acE "$1" "$2" || true
}

# write_bibtex_document NAME STYLE BIB [CITATIONS]: NAME.tex, a document in
# T1 fonts (Latin Modern, UTF-8 input) that cites every entry of BIB
# (without .bib) in the BibTeX style STYLE (plainnat-nourl: plainnat without
# the url package), or makes the CITATIONS (such as \cite{smith2003})
# instead.
write_bibtex_document() {
  local name=$1 style=$2 bib=$3 citations=${4:-'\nocite{*}'} natbib=
  # plainnat prints a doi or url through \url, as its users load it.
  case $style in
    plainnat) natbib='\usepackage{natbib}
\usepackage{url}' ;;
    plainnat-nourl) natbib='\usepackage{natbib}' ;;
  esac
  style=$(bibtex_style "$style")
  cat >"$name.tex" <<EOF
\\documentclass{article}
\\usepackage[T1]{fontenc}
\\usepackage[utf8]{inputenc}
\\usepackage{lmodern}
$natbib
\\begin{document}
$citations
\\bibliographystyle{$style}
\\bibliography{$bib}
\\end{document}
EOF
}

# write_biblatex_document NAME BIB [ENGINE] [CITATIONS] [PREAMBLE]: NAME.tex,
# a document that cites every entry of BIB (with .bib) through biblatex and
# biber, or makes the CITATIONS instead: for lualatex (the default) in its
# own fonts, for pdflatex in the fonts of the BibTeX documents; PREAMBLE
# (such as a page size) goes before biblatex is loaded.
write_biblatex_document() {
  local name=$1 bib=$2 engine=${3:-lualatex} citations=${4:-'\nocite{*}'} fonts=
  local preamble=${5:-}
  if [ "$engine" = pdflatex ]; then
    fonts='\usepackage[T1]{fontenc}
\usepackage[utf8]{inputenc}
\usepackage{lmodern}'
  fi
  cat >"$name.tex" <<EOF
\\documentclass{article}
$fonts
$preamble
\\usepackage[backend=biber]{biblatex}
\\addbibresource{$bib}
\\begin{document}
$citations
\\printbibliography
\\end{document}
EOF
}

# run_tex ENGINE NAME: one run of ENGINE on NAME.tex in the current folder.
# nonstopmode goes on after each error, so that the log holds all of them
# (halting on the first would hide the rest); the log lines are long enough
# to hold a whole error message and its context. A run that passes the time
# limit, stops at TeX's limit of 100 errors in one paragraph or makes no PDF
# fails the check, as does one that stops before the end of the document.
# The log of the run is kept as NAME.log.RUN.
run_tex() {
  local engine=$1 name=$2 status=0 run=1
  while [ -e "$name.log.$run" ]; do run=$((run + 1)); done
  max_print_line=10000 error_line=254 half_error_line=238 \
    timeout "${REFLOOM_TEX_TIME_LIMIT:-180}" \
    "$engine" -interaction=nonstopmode -no-shell-escape "$name.tex" \
    </dev/null >"$name.$engine.out" 2>&1 || status=$?
  [ "$status" = 124 ] && die "$engine on $name.tex ran past ${REFLOOM_TEX_TIME_LIMIT:-180} s"
  [ -e "$name.log" ] || die "$engine on $name.tex wrote no log: $(tail -20 "$name.$engine.out")"
  cp "$name.log" "$name.log.$run"
  if grep -aq 'That makes 100 errors' "$name.log"; then
    die "$engine gave up on $name.tex after 100 errors in one paragraph; the later ones are unseen"
  fi
  grep -aqE "^Output written on $name.pdf|[Nn]o pages of output" "$name.log" ||
    die "$engine stopped before the end of $name.tex: $(grep -a -A5 '^!' "$name.log" | head -30)"
}

# made_pdf ENGINE NAME: the last run wrote NAME.pdf.
made_pdf() {
  grep -aq "^Output written on $2.pdf" "$2.log" ||
    die "$1 made no $2.pdf: $(grep -a -A5 '^!' "$2.log" | head -30)"
}

# tex_error_lines LOG: the error lines (those starting "!") of a TeX log.
tex_error_lines() {
  grep -a '^!' "$1" || true
}

# show_tex_errors LOG: every error of LOG with the lines after it, which
# hold TeX's context (the input line number and text), on standard error.
show_tex_errors() {
  grep -a -A12 '^!' "$1" | grep -a -E '^!|^l\.[0-9]+ |^<[a-z*]+>' | head -60 >&2
}

# run_bibtex NAME: BibTeX on NAME.aux; fails on any error it reports (its
# count of error messages, a repeated entry, a syntax error that makes it
# skip text) or an exit status above 1 (1 means warnings only).
run_bibtex() {
  local name=$1 status=0
  bibtex "$name" >"$name.bibtex.out" 2>&1 || status=$?
  if [ "$status" -ge 2 ] ||
    grep -aqE 'error message|I was expecting|Repeated entry|I'\''m skipping|Sorry---' "$name.blg"; then
    grep -a -B2 -A3 -E 'error message|I was expecting|Repeated entry|I'\''m skipping|Sorry---' "$name.blg" | head -60 >&2
    die "bibtex reported errors on $name (status $status)"
  fi
}

# run_biber NAME: biber on NAME.bcf; fails on a nonzero exit or any ERROR
# line in its log (warnings are fine).
run_biber() {
  local name=$1 status=0
  timeout "${REFLOOM_TEX_TIME_LIMIT:-180}" biber "$name" >"$name.biber.out" 2>&1 || status=$?
  if [ "$status" != 0 ] || grep -aq 'ERROR' "$name.blg"; then
    grep -a 'ERROR' "$name.blg" "$name.biber.out" | head -40 >&2
    die "biber reported errors on $name (status $status)"
  fi
}

# compile_with_bibtex NAME STYLE BIB [ENGINE]: the document citing every
# entry of BIB in the BibTeX style STYLE, typeset by typeset_with_bibtex.
compile_with_bibtex() {
  write_bibtex_document "$1" "$2" "$3"
  typeset_with_bibtex "$1" "${4:-pdflatex}"
}

# typeset_with_bibtex NAME [ENGINE]: ENGINE (pdflatex by default) on
# NAME.tex, bibtex, then ENGINE until no rerun is asked for. The first run,
# before the bibliography exists, must have no error at all.
typeset_with_bibtex() {
  local name=$1 engine=${2:-pdflatex}
  run_tex "$engine" "$name"
  if [ -n "$(tex_error_lines "$name.log")" ]; then
    show_tex_errors "$name.log"
    die "$engine reported errors on the document before its bibliography was made"
  fi
  run_bibtex "$name"
  rerun_until_settled "$engine" "$name"
}

# compile_with_biber NAME BIB [ENGINE]: the document citing every entry of
# BIB through biblatex, typeset by typeset_with_biber.
compile_with_biber() {
  write_biblatex_document "$1" "$2" "${3:-lualatex}"
  typeset_with_biber "$1" "${3:-lualatex}"
}

# typeset_with_biber NAME [ENGINE]: ENGINE (lualatex by default) on
# NAME.tex, biber, then ENGINE until no rerun is asked for.
typeset_with_biber() {
  local name=$1 engine=${2:-lualatex}
  run_tex "$engine" "$name"
  run_biber "$name"
  rerun_until_settled "$engine" "$name"
}

# typeset_in_style NAME STYLE BIB: the document NAME citing every entry of
# BIB (a .bib file in the current folder, named without .bib), typeset in
# STYLE: a classic BibTeX style (plain, alpha, abbrv, unsrt, plainnat) with
# pdflatex and bibtex; plainnat-nourl, plainnat in a document without the
# url package; a style followed by -lualatex (plain-lualatex), that style
# with lualatex and bibtex; "biblatex", lualatex with biblatex and biber; or
# "biblatex-pdflatex", pdflatex with biblatex and biber.
typeset_in_style() {
  local name=$1 style=$2 bib=$3
  case $style in
    biblatex) compile_with_biber "$name" "$bib.bib" lualatex ;;
    biblatex-pdflatex) compile_with_biber "$name" "$bib.bib" pdflatex ;;
    *) compile_with_bibtex "$name" "${style%-lualatex}" "$bib" "$(bibtex_engine "$style")" ;;
  esac
}

# bbl_item_count STYLE BBL: the number of bibliography items in BBL, which
# STYLE's run wrote (\entry lines from biber, \bibitem lines from BibTeX).
bbl_item_count() {
  case $1 in
    biblatex*) count_lines '^ *\\entry\{' "$2" ;;
    *) count_lines '^\\bibitem' "$2" ;;
  esac
}

# rerun_until_settled ENGINE NAME: runs ENGINE on NAME.tex again while its
# log asks for a rerun, twice at the most; the last run must make NAME.pdf.
rerun_until_settled() {
  local engine=$1 name=$2 _
  for _ in 1 2; do
    run_tex "$engine" "$name"
    grep -aqE 'Please rerun LaTeX|Rerun to get|Label\(s\) may have changed' "$name.log" || break
  done
  made_pdf "$engine" "$name"
}

# cut_utf8_sequences BBL: one line for each run of bytes in BBL that is not
# well-formed UTF-8, which the classic styles make when they take the first
# byte of a name's first letter (the "f." initials of abbrv, the letters of
# alpha's labels). In a \bibitem label it prints "label:KEY" (the entry's
# key); elsewhere "name:WORD", the name the bytes sit in. The bytes
# themselves are shown as <XX>.
cut_utf8_sequences() {
  perl -ne '
    my $line = $_;
    chomp $line;
    while ($line =~ /\G(?:[\x00-\x7F]|[\xC2-\xDF][\x80-\xBF]|\xE0[\xA0-\xBF][\x80-\xBF]
                        |[\xE1-\xEC\xEE\xEF][\x80-\xBF]{2}|\xED[\x80-\x9F][\x80-\xBF]
                        |\xF0[\x90-\xBF][\x80-\xBF]{2}|[\xF1-\xF3][\x80-\xBF]{3}
                        |\xF4[\x80-\x8F][\x80-\xBF]{2}|([\x80-\xFF][\x80-\xBF]*))/gx) {
      next unless defined $1;
      my $bytes = $1;
      my $end = pos($line);
      my $start = $end - length($bytes);
      if ($line =~ /^\\bibitem\[.*\{([^{}]*)\}\s*$/) {
        print "label:$1\n";
        next;
      }
      my $word_start = $start;
      $word_start-- while $word_start > 0 && substr($line, $word_start - 1, 1) !~ /[\s,]/;
      my $word_end = $end;
      $word_end++ while $word_end < length($line) && substr($line, $word_end, 1) !~ /[\s,]/;
      my $word = substr($line, $word_start, $start - $word_start)
               . join("", map { sprintf("<%02X>", ord) } split //, $bytes)
               . substr($line, $end, $word_end - $end);
      print "name:$word\n";
    }' "$1"
}
