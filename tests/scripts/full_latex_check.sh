#!/usr/bin/env bash
# Converts one export with `refloom --full` and has the real tools read the
# complete entries:
#
#   full_latex_check.sh REFLOOM EXPORT CHECK [ALLOWED ...]
#
# CHECK is one of
#   plain alpha abbrv unsrt plainnat   pdflatex (T1 fonts, Latin Modern,
#       UTF-8 input), bibtex, pdflatex, citing every entry in that style;
#   biblatex   lualatex, biber, lualatex with biblatex, citing every entry;
#   datamodel  `biber --tool --validate-datamodel` on the entries.
#
# Fails when refloom fails or writes no entry; on a BibTeX or biber error; on
# a .bbl that does not hold one item for each entry; on a TeX error other
# than pdflatex's Unicode limits ("Unicode character ... not set up for use
# with LaTeX", and "Invalid UTF-8 byte sequence" where alpha and abbrv cut a
# name to its first byte); on any data-model report of biber; and on any
# warning about a missing field. Each ALLOWED item names a report that the
# export itself causes, and the check makes sure it still does:
#   missing:KEY:FIELD  entry KEY has no FIELD because its record (found by
#                      its accession number) has none of the tags FIELD is
#                      made from; BibTeX's "empty FIELD in KEY", or biber's
#                      "Missing mandatory field"
#   volume:KEY         the record's VL is not a whole number, which biber's
#                      data model wants for a volume
# The reports seen must be exactly the ALLOWED ones, so a new one fails and
# one that no longer happens must be taken off the list. biber's "ISBN ...
# is invalid" is no such report when the ISBN's check digit is right: biber's
# table of ISBN ranges lacks the newer ones (979-8, 978-626, ...).
#
# Exits 77 (skipped) when the export or a tool is missing; with
# REFLOOM_REQUIRE_TOOLS=1 a missing tool is a failure instead.
set -uo pipefail
export LC_ALL=C

refloom=$1
export_file=$2
check=$3
shift 3
allowed=("$@")

. "$(dirname "$0")/check_common.sh"

[ -e "$export_file" ] || skip "no export at $export_file"
[ -d "$export_file" ] && skip "no export files (*.txt) in $export_file"

# need_tex_file FILE: skips (or fails) unless kpsewhich finds FILE.
need_tex_file() {
  need_tool kpsewhich
  kpsewhich "$1" >/dev/null 2>&1 && return 0
  [ "${REFLOOM_REQUIRE_TOOLS:-0}" = 1 ] && die "$1 is not installed"
  skip "$1 is not installed"
}
case $check in
  plain | alpha | abbrv | unsrt | plainnat)
    need_tool pdflatex
    need_tool bibtex
    need_tex_file "$check.bst"
    need_tex_file lmodern.sty
    [ "$check" = plainnat ] && need_tex_file natbib.sty
    ;;
  biblatex)
    need_tool lualatex
    need_tool biber
    need_tex_file biblatex.sty
    ;;
  datamodel) need_tool biber ;;
  *) die "unknown check $check" ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
name=$(basename "$export_file")

"$refloom" --full "$export_file" "$work/entries.bib" >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" = 0 ] || die "refloom --full exited with $status on $name: $(cat "$work/stderr")"
written=$(grep -ac '^@[a-z]* { ' "$work/entries.bib")
[ "$written" -gt 0 ] || die "refloom --full wrote no entry for $name"
cd "$work" || die "cannot enter $work"

# --- facts about entries and records ------------------------------------------

# entry_field KEY FIELD: the text of FIELD in entry KEY (braces dropped), or
# nothing when the entry has no such field.
entry_field() {
  awk -v key="$1" -v field="$2" '
    /^@[a-z]* \{ / { inside = ($0 ~ ("^@[a-z]* \\{ " key ",$")) ; next }
    inside && index($0, "     " field " = ") == 1 {
      text = substr($0, length("     " field " = ") + 1)
      sub(/,$/, "", text); sub(/^\{/, "", text); sub(/\}$/, "", text)
      print text; exit
    }' entries.bib
}

# record_tags ACCESSION: the tags, one a line, of the export's record whose UT
# line holds ACCESSION, each followed by a space and its value.
record_tags() {
  tr -d '\r' <"$export_file" | awk -v ut="$1" '
    /^PT/ { n = 0 }
    /^[A-Z][A-Z0-9] / || /^[A-Z][A-Z0-9]$/ { lines[++n] = $0 }
    $0 == "UT " ut { found = 1 }
    /^ER/ && found { for (i = 1; i <= n; i++) print lines[i]; exit }'
}

# The tags each field is made from.
source_tags() {
  case $1 in
    author) echo "AU CA GP" ;;
    editor) echo "BE" ;;
    title) echo "TI" ;;
    journal | booktitle) echo "SO BS SE" ;;
    publisher) echo "PU" ;;
    address) echo "PI" ;;
    year) echo "PY EY EA" ;;
    *) echo "" ;;
  esac
}

# confirm_allowed ITEM: dies unless the export itself causes ITEM.
confirm_allowed() {
  local item=$1 key field accession tags tag volume
  case $item in
    missing:*:*)
      key=${item#missing:}
      field=${key#*:}
      key=${key%%:*}
      [ -z "$(entry_field "$key" "$field")" ] || die "$item: entry $key has a $field; take it off the list"
      [ -n "$(source_tags "$field")" ] || die "$item: refloom makes no $field"
      ;;
    volume:*)
      key=${item#volume:}
      field=volume
      volume=$(entry_field "$key" volume)
      case $volume in
        '' | *[!0-9]*) ;;
        *) die "$item: the volume of $key is a whole number; take it off the list" ;;
      esac
      ;;
    *) die "unknown allowed item $item" ;;
  esac
  accession=$(entry_field "$key" library)
  [ -n "$accession" ] || die "$item: entry $key is not written or has no accession number"
  tags=$(record_tags "$accession")
  [ -n "$tags" ] || die "$item: no record with UT $accession in $name"
  if [ "$field" = volume ]; then
    grep -qxF "VL $volume" <<<"$tags" || die "$item: the record's VL is not '$volume'"
    return
  fi
  for tag in $(source_tags "$field"); do
    grep -q "^$tag " <<<"$tags" && die "$item: the record of $key has a $tag line, yet no $field"
  done
}

# isbn_checks_out ISBN: the check digit of an ISBN-10 or ISBN-13 is right.
isbn_checks_out() {
  local digits=${1//-/} sum=0 i d
  if [[ $digits =~ ^[0-9]{13}$ ]]; then
    for ((i = 0; i < 13; i++)); do
      d=${digits:i:1}
      sum=$((sum + (i % 2 ? 3 * d : d)))
    done
    [ $((sum % 10)) = 0 ]
  elif [[ $digits =~ ^[0-9]{9}[0-9Xx]$ ]]; then
    for ((i = 0; i < 10; i++)); do
      d=${digits:i:1}
      [[ $d = [Xx] ]] && d=10
      sum=$((sum + (10 - i) * d))
    done
    [ $((sum % 11)) = 0 ]
  else
    return 1
  fi
}

# check_isbn_warnings LOG: every "ISBN 'X' ... is invalid" of biber names an
# ISBN with a right check digit.
check_isbn_warnings() {
  local isbn
  for isbn in $(sed -n "s/.*WARN - ISBN '\\([^']*\\)'.* is invalid.*/\\1/p" "$1" | sort -u); do
    isbn_checks_out "$isbn" || die "$name: biber rejects the ISBN $isbn, whose check digit is wrong"
  done
}

# compare_reports SEEN: the reports in file SEEN (one item a line) must be
# exactly the allowed ones, and each allowed one caused by the export.
compare_reports() {
  local item new gone
  printf '%s\n' "${allowed[@]}" | sed '/^$/d' | sort -u >allowed.txt
  sort -u "$1" >seen.txt
  new=$(comm -23 seen.txt allowed.txt)
  gone=$(comm -13 seen.txt allowed.txt)
  [ -z "$new" ] || echo "reports seen but not allowed: $(tr '\n' ' ' <<<"$new")" >&2
  [ -z "$gone" ] || echo "reports allowed but not seen (take them off the list): $(tr '\n' ' ' <<<"$gone")" >&2
  [ -z "$new$gone" ] || die "$name, $check: the reports differ from the allowed ones"
  while read -r item; do confirm_allowed "$item"; done <allowed.txt
}

# --- the TeX runs ---------------------------------------------------------------

# run_tex ENGINE NAME: one run in nonstopmode, so that the log holds every
# error; fails when the run stops before the end of the document (the first
# run, before the bibliography exists, has no pages to write).
run_tex() {
  max_print_line=10000 timeout "${REFLOOM_TEX_TIME_LIMIT:-300}" \
    "$1" -interaction=nonstopmode -no-shell-escape "$2.tex" </dev/null >"$2.$1.out" 2>&1
  [ "$?" = 124 ] && die "$1 on $2.tex ran past its time limit"
  grep -aqE "^Output written on $2.pdf|[Nn]o pages of output" "$2.log" ||
    die "$1 stopped before the end of $2.tex: $(grep -a -A5 '^!' "$2.log" | head -30)"
  grep -aq 'That makes 100 errors' "$2.log" && die "$1 gave up on $2.tex after 100 errors"
  return 0
}

# made_pdf NAME: the last run wrote NAME.pdf.
made_pdf() {
  grep -aq "^Output written on $1.pdf" "$1.log" || die "no $1.pdf was made"
}

# tex_errors_beyond_unicode LOG: the error lines of LOG that pdflatex's
# Unicode limits do not explain (a character it has no glyph for is reported
# as "Unicode character X (U+XXXX)", "not set up for use with LaTeX" on the
# next line).
tex_errors_beyond_unicode() {
  local cut='^! LaTeX Error: Invalid UTF-8 byte sequence'
  case $check in alpha | abbrv) ;; *) cut='^$' ;; esac
  grep -a '^!' "$1" | grep -av -e '^! LaTeX Error: Unicode character .* (U+[0-9A-F]*)$' \
    -e "$cut" || true
}

case $check in
  datamodel)
    biber --tool --validate-datamodel --output-file=validated.bib entries.bib >biber.out 2>&1
    status=$?
    [ "$status" = 0 ] || die "biber --validate-datamodel exited with $status: $(grep -a ERROR biber.out | head)"
    grep -a 'ERROR' biber.out && die "biber reported errors on the entries of $name"
    check_isbn_warnings biber.out
    grep -a 'Datamodel: ' biber.out | grep -av -e 'validation starting' -e 'validation complete' |
      sed -E "s/.*Entry '([^']*)'.*Missing mandatory field '([^']*)'.*/missing:\\1:\\2/
              s/.*Entry '([^']*)'.*Invalid value of field 'volume' must be datatype 'integer'.*/volume:\\1/" \
        >reports.txt
    compare_reports reports.txt
    echo "$name, data model: $written entries, reports as listed ($(wc -l <reports.txt))"
    ;;
  biblatex)
    printf '%s\n' '\documentclass{article}' '\usepackage[backend=biber]{biblatex}' \
      '\addbibresource{entries.bib}' '\begin{document}' '\nocite{*}' '\printbibliography' \
      '\end{document}' >doc.tex
    run_tex lualatex doc
    biber doc >biber.out 2>&1 || die "biber failed on $name: $(grep -a -E 'ERROR|WARN' biber.out | head)"
    grep -a 'ERROR' doc.blg && die "biber reported errors on the entries of $name"
    check_isbn_warnings doc.blg
    others=$(grep -a 'WARN - ' doc.blg | grep -av "WARN - ISBN '[^']*' in entry '[^']*' is invalid")
    [ -z "$others" ] || die "$name: biber warned: $(head -5 <<<"$others")"
    # One run after biber typesets every entry; a further one would only
    # settle labels.
    run_tex lualatex doc
    made_pdf doc
    errors=$(grep -a '^!' doc.log)
    [ -z "$errors" ] || die "$name: lualatex reported errors: $(sort <<<"$errors" | uniq -c | head -5)"
    items=$(grep -ac '^ *\\entry{' doc.bbl)
    [ "$items" = "$written" ] || die "$name: $written entries written, $items in the .bbl"
    echo "$name, biblatex: $written entries written, all in the .bbl, typeset without an error"
    ;;
  *)
    natbib=
    [ "$check" = plainnat ] && natbib='\usepackage{natbib}'
    printf '%s\n' '\documentclass{article}' '\usepackage[T1]{fontenc}' '\usepackage[utf8]{inputenc}' \
      '\usepackage{lmodern}' "$natbib" '\begin{document}' '\nocite{*}' "\\bibliographystyle{$check}" \
      '\bibliography{entries}' '\end{document}' >doc.tex
    run_tex pdflatex doc
    bibtex doc >bibtex.out 2>&1
    status=$?
    if [ "$status" -ge 2 ] || grep -aqE 'error message|I was expecting|Repeated entry|I'\''m skipping' doc.blg; then
      cat doc.blg >&2
      die "bibtex reported errors on the entries of $name (status $status)"
    fi
    # One run after bibtex typesets every entry; a further one would only
    # settle labels.
    run_tex pdflatex doc
    made_pdf doc
    unexplained=$(tex_errors_beyond_unicode doc.log)
    [ -z "$unexplained" ] ||
      die "$name, $check: pdflatex errors beyond its Unicode limits: $(sort <<<"$unexplained" | uniq -c | head -5)"
    items=$(grep -ac '^\\bibitem' doc.bbl)
    [ "$items" = "$written" ] || die "$name, $check: $written entries written, $items \\bibitem lines"
    # BibTeX's warnings about missing fields; the others (a number without a
    # volume, say) describe the export's values and are fine.
    sed -n 's/^Warning--empty \(.*\) in \(.*\)$/missing:\2:\1/p' doc.blg >reports.txt
    grep -a '^Warning--' doc.blg | grep -a -e 'need' -e 'empty' | grep -av '^Warning--empty .* in ' |
      sed 's/^/unlisted:/' >>reports.txt
    compare_reports reports.txt
    echo "$name, $check: $written entries written, all in the .bbl; $(grep -ac '^!' doc.log) Unicode errors; missing fields as listed ($(wc -l <reports.txt))"
    ;;
esac
