# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
# Shared by the LaTeX checks of complete entries (refloom --full): the
# reports of BibTeX and biber that an export itself causes, and how each is
# traced back to its record. An item names one report:
#   missing:KEY:FIELD  entry KEY has no FIELD because its record (found by
#                      its accession number, the entry's library field) has
#                      none of the tags FIELD is made from: BibTeX's "empty
#                      FIELD in KEY", biber's "Missing mandatory field"
#   volume:KEY         the record's VL is not a whole number, which biber's
#                      data model wants for a volume
# Expects `export_file`, `name` and `die`, and entries.bib in the current
# folder.

# entry_field KEY FIELD: the text of FIELD in entry KEY (its outer braces
# dropped), or nothing when the entry has no such field.
entry_field() {
  awk -v key="$1" -v field="$2" '
    /^@[a-z]* \{ / { inside = ($0 == substr($0, 1, index($0, "{ ") + 1) key ","); next }
    inside && index($0, "     " field " = ") == 1 {
      text = substr($0, length("     " field " = ") + 1)
      sub(/,$/, "", text); sub(/^\{/, "", text); sub(/\}$/, "", text)
      print text; exit
    }' entries.bib
}

# record_tags ACCESSION: the tag lines of the export's record whose UT line
# holds ACCESSION.
record_tags() {
  awk -v ut="$1" '
    { sub(/\r$/, "") }
    /^PT/ { n = 0 }
    /^[A-Z][A-Z0-9]( |$)/ { lines[++n] = $0 }
    $0 == "UT " ut { found = 1 }
    /^ER/ && found { for (i = 1; i <= n; i++) print lines[i]; exit }' "$export_file"
}

# source_tags FIELD: the tags refloom makes FIELD from (none: it makes no such
# field).
source_tags() {
  case $1 in
    author) echo "AU CA GP" ;;
    editor) echo "BE" ;;
    title) echo "TI" ;;
    journal | booktitle) echo "SO BS SE" ;;
    publisher) echo "PU" ;;
    address) echo "PI" ;;
    year) echo "PY EY EA" ;;
  esac
}

# confirm_report ITEM: dies unless the export itself causes ITEM.
confirm_report() {
  local item=$1 key field accession tags tag volume=
  case $item in
    missing:*:*)
      key=${item#missing:}
      field=${key#*:}
      key=${key%%:*}
      [ -n "$(source_tags "$field")" ] || die "$item: refloom makes no $field"
      [ -z "$(entry_field "$key" "$field")" ] || die "$item: entry $key has a $field"
      ;;
    volume:*)
      key=${item#volume:}
      field=volume
      volume=$(entry_field "$key" volume)
      case $volume in
        '') die "$item: entry $key has no volume" ;;
        *[!0-9]*) ;;
        *) die "$item: the volume of $key is a whole number" ;;
      esac
      ;;
    *) return 0 ;;
  esac
  accession=$(entry_field "$key" library)
  [ -n "$accession" ] || die "$item: entry $key is not written or has no accession number"
  tags=$(record_tags "$accession")
  [ -n "$tags" ] || die "$item: no record with UT $accession in $name"
  if [ "$field" = volume ]; then
    grep -qxF "VL $volume" <<<"$tags" || die "$item: the VL of the record of $key is not '$volume'"
    return 0
  fi
  for tag in $(source_tags "$field"); do
    if grep -q "^$tag " <<<"$tags"; then
      die "$item: the record of $key has a $tag line, yet its entry no $field"
    fi
  done
}

# bibtex_missing_reports BLG: BibTeX's warnings about missing fields as
# items; one it cannot name so is printed as "unnamed:" and its text.
bibtex_missing_reports() {
  sed -n 's/^Warning--empty \(.*\) in \(.*\)$/missing:\2:\1/p' "$1"
  grep -a '^Warning--' "$1" | grep -a -e 'need' -e 'empty' | grep -av '^Warning--empty .* in ' |
    sed 's/^/unnamed:/' || true
}

# datamodel_reports OUTPUT: the data-model reports of
# `biber --tool --validate-datamodel` as items; any other is printed as
# "unnamed:" and its text.
datamodel_reports() {
  grep -a 'Datamodel: ' "$1" | grep -av -e 'validation starting' -e 'validation complete' |
    sed -E "s/.*Entry '([^']*)'.*Missing mandatory field '([^']*)'.*/missing:\\1:\\2/
            t
            s/.*Entry '([^']*)'.*Invalid value of field 'volume' must be datatype 'integer'.*/volume:\\1/
            t
            s/^/unnamed:/" || true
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

# check_biber_warnings LOG: biber may warn only "ISBN 'X' in entry 'K' is
# invalid", and only for an ISBN whose check digit is right: its table of
# ISBN ranges lacks the newer ones (979-8, 978-626, ...).
check_biber_warnings() {
  local isbn others
  for isbn in $(sed -n "s/.*WARN - ISBN '\\([^']*\\)' in entry .* is invalid.*/\\1/p" "$1" | sort -u); do
    isbn_checks_out "$isbn" || die "$name: biber rejects the ISBN $isbn, whose check digit is wrong"
  done
  others=$(grep -a 'WARN - ' "$1" | grep -av -e "WARN - ISBN '[^']*' in entry '[^']*' is invalid" \
    -e 'WARN - Datamodel: ' || true)
  [ -z "$others" ] || die "$name: biber warned: $(head -5 <<<"$others")"
}
