#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
"""Reads back what a reader sees of the complete entries (refloom --full) of
one export and compares it with what the export's records say:

    full_reading.py doi-bib ENTRIES_BIB OUT_BIB
    full_reading.py check EXPORT ENTRIES_BIB PLAIN_BBL DOI_TEXT
    full_reading.py dozen-keys TABLE ENTRIES_BIB
    full_reading.py dozen TABLE ENTRIES_BIB BBL TEXT STYLE

doi-bib writes, for each entry of ENTRIES_BIB that has a doi, a @misc of
the same key holding that doi field byte for byte and the title
"Key:KEY", so that biblatex prints each DOI on a line of its own beside its
key (DOI_TEXT is pdftotext's text of that document).

check traces every entry to its record through the accession number that
--full writes to `library` (the record's UT) and fails, naming a few of each
kind, on:
  - a title word that holds an upper-case ASCII letter right after a letter
    or digit (RIS, MU-MIMO, CoPt, TiO2) and has lost a capital in plain's
    .bbl (titles with no lower-case letter are left out);
  - a journal, booktitle or series name holding, other than as its first or
    last word, a capitalised word of the small words (Of, And, De, Van ...),
    or a word that the record's JI spells with two or more capitals (IEEE,
    PLoS) in another case; the name must also read so in plain's .bbl
    wherever plain prints it;
  - an entry whose record has AF lines in full form (holding a lower-case
    letter) whose names in plain's .bbl lack an AF line's given names right
    before its surname (a third part of an AF line, as in "Fontana, Robert
    E., Jr." or "Dimarogonas, Dimos, V", is a suffix or a given name);
  - a doi holding a brace or a backslash, and a DOI that biblatex prints
    other than as the export's DI (with { } \\ % # and the space written
    %7B %7D %5C %25 %23 %20, the only bytes a resolver needs encoded);
  - an @article whose record has a JI and whose shortjournal is not that JI;
  - a name of AF spelt in ASCII whose AU line spells the same surname (once
    accents are dropped, without case) with accents, and which plain's .bbl
    prints without them (the surname as AU spells it, or AU's accented first
    initial on the given name);
  - a name written from AU (no AF in full form) or from BE whose given part
    is capitals alone ("CH", "J-P"), which plain's .bbl must print as
    initials with full stops before the surname ("C. H. Lin", "J.-P. Smith");
  - a title with a straight double quote (") that reaches plain's .bbl, or
    whose quotes are not `` at a word's start and '' elsewhere;
  - an end page "+" printed other than right after the first page ("3+");
  - a title exported in capitals whose entry holds one of the function
    words of journal names (of, and, the, ...) capitalised other than as its
    first word or the first after a colon or a sentence's end.
Everything is computed here from the export's lines, without refloom's code.

dozen-keys prints the keys of the papers of TABLE (tab-separated: export,
UT, title, source name; see tests/fixtures/full-reading/dozen.tsv) in
ENTRIES_BIB, comma-separated; dozen finds each paper's reference in TEXT
(pdftotext's text of a document citing them, typeset in STYLE, whose .bbl
gives the order of the references) and fails unless its words hold the
table's title and source name: the source as written, the title as written
in biblatex, and in the BibTeX styles, which set titles in sentence case,
with only the braced words of the table in their own case; nor may a
reference print the language English.
"""
import re
import sys
import unicodedata

SMALL_WORDS = set(
    "a an and as at by for from in into of on or the to with "
    "de des du la le les et und der die das für y di da del della do dos van von".split())
# Society names that a careful writer spells so even where no JI does.
SOCIETIES = set("IEEE ACM SPIE ASME AIAA AIP IOP ACS RSC IET OSA SIAM MDPI BMC".split())
SUFFIX = re.compile(r"(?:Jr|Sr|II|III|IV)\.?$")
INNER_CAPITAL = re.compile(r"[A-Za-z0-9][A-Z]")
LEADING_PUNCTUATION = "([{\"'`"
TRAILING_PUNCTUATION = ")]}\"'.,;:!?"
DOI_ENCODED = {"{": "%7B", "}": "%7D", "\\": "%5C", "%": "%25", "#": "%23", " ": "%20"}
SHOWN = 8  # failures of each kind shown


def read_text(path):
    with open(path, "rb") as handle:
        return handle.read().decode("utf-8", "surrogateescape")


def ascii_lower(text):
    return "".join(c.lower() if "A" <= c <= "Z" else c for c in text)


def read_records(path):
    """The export's records as {tag: [line values]}, keyed by their UT."""
    records = {}
    tags, last = {}, None
    for line in read_text(path).replace("\r\n", "\n").split("\n"):
        line = line.lstrip("\ufeff")
        if line.startswith("   ") and last is not None:
            tags[last].append(line[3:])
            continue
        match = re.match(r"([A-Z][A-Z0-9])(?: (.*)|$)", line)
        if match is None:
            if line.endswith("PT J") or "PT " in line[:8]:  # "nullPT J"
                tags, last = {}, None
            continue
        tag, value = match.group(1), match.group(2) or ""
        if tag == "ER":
            ut = " ".join(tags.get("UT", [""])).strip()
            if ut:
                records[ut] = tags
            tags, last = {}, None
            continue
        if tag == "PT":
            tags = {}
        tags.setdefault(tag, [])
        if tag in tags and tag not in ("AU", "AF", "BE", "CA", "GP") and tags[tag]:
            tags[tag] = []  # a repeated tag: its last line counts
        tags[tag].append(value)
        last = tag
    return records


def read_entries(path):
    """refloom's entries as dicts of field -> raw value, with '@type'/'@key'."""
    entries = []
    for line in read_text(path).split("\n"):
        start = re.match(r"@([a-z]+) \{ (.*),$", line)
        if start:
            entries.append({"@type": start.group(1), "@key": start.group(2)})
            continue
        field = re.match(r"     ([a-z]+) = (.*?),?$", line)
        if field and entries:
            value = field.group(2)
            if value.startswith("{") and value.endswith("}"):
                value = value[1:-1]
            entries[-1][field.group(1)] = value
    return entries


def plain_text(tex):
    """TeX text as read: escapes as their characters, braces, \\em, \\/,
    \\relax and ties dropped, white space collapsed."""
    text = tex.replace("{\\textasciitilde}", "\x01").replace("\\textasciitilde", "\x01")
    text = text.replace("\\relax", "")
    text = re.sub(r"\\([&%$#_])", r"\1", text)
    text = text.replace("\\em ", "").replace("\\/", "").replace("~", " ")
    text = text.replace("{", "").replace("}", "").replace("\x01", "~")
    return " ".join(text.split())


def read_bbl(path):
    """plain's .bbl as {key: [blocks]}, each block's text as read."""
    items = {}
    text = read_text(path).split("\\end{thebibliography}")[0]
    for chunk in re.split(r"\\bibitem(?:\[[^\]]*\])?\{", text)[1:]:
        key, _, body = chunk.partition("}")
        items[key] = [plain_text(block) for block in body.split("\\newblock")]
    return items


def title_block(entry, blocks):
    """The block of plain's item that holds the title: the first one, unless
    the names come first."""
    has_names = "author" in entry or (entry["@type"] == "book" and "editor" in entry)
    return blocks[1] if has_names and len(blocks) > 1 else blocks[0]


def capital_words(title):
    """The words of a title that hold an upper-case letter right after a
    letter or digit, each less the punctuation at its ends."""
    for word in title.split(" "):
        if INNER_CAPITAL.search(word):
            yield word.lstrip(LEADING_PUNCTUATION).rstrip(TRAILING_PUNCTUATION)


def letters(text):
    return re.sub(r"[^A-Za-z0-9]", "", text)


def ji_acronyms(ji):
    """The words of a JI with two or more capitals: IEEE, PLoS, TechTrends."""
    words = re.split(r"[\s.\-/()&,:;]+", ji)
    return {w for w in words if len(re.findall(r"[A-Z]", w)) >= 2}


def name_faults(value, acronyms):
    """The words of a journal, booktitle or series name that a careful writer
    would not write so."""
    faults = []
    words = value.split(" ")
    for place, word in enumerate(words):
        inner = 0 < place < len(words) - 1
        if inner and ascii_lower(word) in SMALL_WORDS and word != ascii_lower(word):
            faults.append(word)
    for part in re.split(r"[\s\-/()]+", value):
        part = part.strip(".,;:!?'\"")
        for acronym in acronyms:
            if part != acronym and ascii_lower(part) == ascii_lower(acronym):
                faults.append(f"{part} (JI: {acronym})")
    return faults


def name_tokens(text):
    """A name's words, ASCII letters lowered; a hyphen parts them, as BibTeX
    prints "A. -M." as "A. M."."""
    return [ascii_lower(t).rstrip(".") for t in re.split(r"[\s,~-]+", text) if t.strip(".")]


def given_then_surname(af_line):
    """The words plain should print for an AF line, given names first: "Dimos
    V Dimarogonas" of "Dimarogonas, Dimos, V"; a third part that is a suffix
    (Jr., II) follows the surname and is left out here."""
    parts = [part.strip() for part in af_line.split(",")]
    given = parts[1:]
    if len(given) > 1 and SUFFIX.match(given[-1]):
        given = given[:-1]
    return name_tokens(" ".join(given)) + name_tokens(parts[0])


def holds_run(tokens, run):
    return any(tokens[i:i + len(run)] == run for i in range(len(tokens) - len(run) + 1))


def printed_dois(path):
    """Key -> the DOI biblatex printed beside "Key:KEY"."""
    text = unicodedata.normalize("NFKC", read_text(path))
    found = {}
    for match in re.finditer(r"Key:(\S+?)\.[^\n]*?(?:DOI|doi):\s*(\S+)", text):
        found[match.group(1)] = match.group(2)[:-1] if match.group(2).endswith(".") else match.group(2)
    return found


class Report:
    def __init__(self, export):
        self.export = export
        self.failures = {}
        self.counts = {}

    def count(self, what, n=1):
        self.counts[what] = self.counts.get(what, 0) + n

    def fail(self, kind, text):
        self.failures.setdefault(kind, []).append(text)

    def finish(self):
        print(f"{self.export}: " + "; ".join(f"{k} {v}" for k, v in self.counts.items()))
        for kind, texts in self.failures.items():
            print(f"FAILED: {self.export}: {len(texts)} {kind}, such as:", file=sys.stderr)
            for text in texts[:SHOWN]:
                print(f"  {text}", file=sys.stderr)
        return 1 if self.failures else 0


def check_title(report, entry, record, blocks):
    title = " ".join(record.get("TI", []))
    if not re.search(r"[a-z]", title):
        return
    block = title_block(entry, blocks)
    printed = [letters(word) for word in block.split(" ")]
    for word in capital_words(title):
        report.count("title words with inner capitals")
        if any(letters(word) in p for p in printed):
            report.count("kept in plain's .bbl")
        else:
            report.fail("title words whose capitals plain's .bbl lost",
                        f"{entry['@key']}: {word!r} printed as: {block[:160]}")


def check_names_of_sources(report, entry, record, item_text):
    acronyms = ji_acronyms(" ".join(record.get("JI", []))) | SOCIETIES
    for field in ("journal", "booktitle", "series"):
        if field not in entry:
            continue
        value = plain_text(entry[field])
        report.count(f"{field} names")
        for fault in name_faults(value, acronyms):
            report.fail("journal, booktitle or series words in the wrong case",
                        f"{entry['@key']}: {field} {value!r}: {fault}")
        printed_here = field != "series" or entry["@type"] in ("book", "inproceedings", "incollection")
        if printed_here and item_text is not None and value not in item_text:
            report.fail("names that plain's .bbl prints otherwise",
                        f"{entry['@key']}: {field} {value!r} not in: {item_text[:200]}")


def check_given_names(report, entry, record, blocks):
    af = record.get("AF", [])
    if not af or not any(re.search(r"[a-z]", line) for line in af):
        return
    report.count("entries with AF in full form")
    # Folded, as AF's ASCII names may print with AU's accents.
    printed = [folded(t) for t in name_tokens(blocks[0])]
    for line in af:
        if "," in line and line.partition(",")[2].strip():
            if not holds_run(printed, [folded(t) for t in given_then_surname(line)]):
                report.fail("entries without the given names of AF before the surname",
                            f"{entry['@key']}: AF {line.strip()!r}, names printed: {blocks[0][:160]}")
                return


def check_doi(report, entry, record, printed):
    di = record.get("DI", [""])[0].rstrip(" \t")
    doi = entry.get("doi")
    if doi is not None and re.search(r"[{}\\]", doi):
        report.fail("doi fields holding a brace or backslash", f"{entry['@key']}: {doi}")
    if not di:
        return
    report.count("DOIs")
    want = "".join(DOI_ENCODED.get(c, c) for c in di)
    got = printed.get(entry["@key"])
    if got != want:
        report.fail("DOIs that biblatex prints otherwise than the export's DI",
                    f"{entry['@key']}: DI {di}, printed {got}")


def check_shortjournal(report, entry, record):
    ji = " ".join(record.get("JI", [])).strip()
    if entry["@type"] != "article" or not ji:
        return
    report.count("shortjournals")
    if plain_text(entry.get("shortjournal", "")) != ji:
        report.fail("articles whose shortjournal is not the record's JI",
                    f"{entry['@key']}: JI {ji!r}, shortjournal {entry.get('shortjournal')!r}")


# Letters without a decomposition, as an ASCII writer spells them.
SPELT = {"ß": "ss", "æ": "ae", "Æ": "ae", "œ": "oe", "Œ": "oe", "ø": "o", "Ø": "o", "ł": "l",
         "Ł": "l", "đ": "d", "Đ": "d", "ð": "d", "Ð": "d", "þ": "th", "Þ": "th", "ı": "i"}
FUNCTION_WORDS = set("of and on the in for to a an at by with from".split())


def folded(text):
    """TEXT in ASCII letters, lower case: accents dropped, a few letters spelt."""
    out = []
    for c in text:
        if c in SPELT:
            out.append(SPELT[c])
            continue
        base = unicodedata.normalize("NFD", c)
        out.append("".join(b for b in base if ord(b) < 128))
    return "".join(out).lower()


def surname_and_given(line):
    surname, _, given = line.partition(",")
    return surname.strip(), given.strip()


def accented_name(af_line, au_line):
    """What plain should print of AF_LINE given AU_LINE's accents: (surname,
    given name's first word), or None when AU gives no accent to AF."""
    if all(ord(c) < 128 for c in au_line):
        return None
    af_surname, af_given = surname_and_given(af_line)
    au_surname, au_given = surname_and_given(au_line)
    if not af_surname or folded(af_surname) != folded(au_surname):
        return None
    if re.search(r"[a-z]", au_surname):
        surname = au_surname
    else:  # AU in capitals: its letters in AF's case, one character at a time
        surname = "".join(a.lower() if f.islower() else a for a, f in zip(au_surname, af_surname))
    first = af_given.split(" ")[0].split(",")[0] if af_given else ""
    if first and au_given and ord(au_given[0]) >= 128 and first[0].isascii() \
            and folded(au_given[0]) == first[0].lower():
        first = (au_given[0] if first[0].isupper() else au_given[0].lower()) + first[1:]
    return surname, first


def check_accents(report, entry, record, blocks):
    af, au = record.get("AF", []), record.get("AU", [])
    if not any(re.search(r"[a-z]", line) for line in af) or "author" not in entry:
        return
    printed = blocks[0]
    for af_line, au_line in zip(af, au):
        wanted = accented_name(af_line, au_line)
        au_surname = surname_and_given(au_line)[0]
        in_capitals = not re.search(r"[a-z]", au_surname)
        # Capitals are read in AF's case only where the letters pair one to one.
        if wanted is None or (in_capitals and len(au_surname) != len(surname_and_given(af_line)[0])):
            continue
        report.count("names with AU's accents")
        surname, first = wanted
        if surname not in printed or (first and first not in printed):
            report.fail("names printed without AU's accents",
                        f"{entry['@key']}: AF {af_line!r}, AU {au_line!r}, "
                        f"want {first} {surname}: {printed[:160]}")


def initials_of(given):
    """ "C. H." of "CH", "J.-P." of "J-P"; None unless GIVEN is capitals and
    inner hyphens alone."""
    if not re.fullmatch(r"[^\W\d_a-z](?:-?[^\W\d_a-z])*", given) or given != given.upper():
        return None
    parts = []
    for c in given:
        if c == "-":
            parts[-1] += "-"
        else:
            parts.append(c + ".")
    return " ".join(parts).replace("- ", "-")


def check_initials(report, entry, record, item_text):
    """AU's initials as plain prints them, given names first; BE's in the
    editor field, which plain prints for some types only."""
    authors = []
    if "author" in entry and not any(re.search(r"[a-z]", line) for line in record.get("AF", [])):
        authors = record.get("AU", [])
    editors = record.get("BE", []) if "editor" in entry else []
    editor_field = plain_text(entry.get("editor", ""))
    for line, is_editor in [(a, False) for a in authors] + [(e, True) for e in editors]:
        surname, given = surname_and_given(line)
        wanted = initials_of(given)
        if wanted is None or not surname:
            continue
        report.count("capital initials")
        if is_editor:
            found = f"{surname}, {wanted}" in editor_field
        else:  # the surname as the author rule may have lowered it
            found = re.search(re.escape(wanted) + r"\s+" + re.escape(surname[0]) +
                              re.escape(surname[1:].lower()), item_text, re.I) is not None
        if not found:
            report.fail("capital initials printed without full stops",
                        f"{entry['@key']}: {line!r}, want {wanted} {surname}: "
                        f"{(editor_field if is_editor else item_text)[:200]}")


def check_quotes(report, entry, record, blocks):
    title = " ".join(record.get("TI", []))
    if '"' not in title:
        return
    report.count("titles with quotes")
    block = title_block(entry, blocks)
    wanted = re.sub(r'(^|(?<=[\s(\[{]))"', "``", title).replace('"', "''")
    opening, closing = wanted.count("``"), wanted.count("''")
    if '"' in block or block.count("``") < opening or block.count("''") < closing:
        report.fail("titles whose quotes are not LaTeX's",
                    f"{entry['@key']}: TI {title[:100]!r}, printed: {block[:160]}")


def check_pages(report, entry, record, item_text):
    if record.get("EP", [""])[0].strip() != "+" or not record.get("BP", [""])[0].strip():
        return
    report.count("pages and later pages")
    first = record["BP"][0].strip()
    if entry.get("pages") != first + "+" or re.search(re.escape(first) + r"-+\+", item_text):
        report.fail("pages with a + end page not written as BP+",
                    f"{entry['@key']}: pages {entry.get('pages')!r}: {item_text[:200]}")


def check_title_in_capitals(report, entry, record):
    title = " ".join(record.get("TI", []))
    if not title or re.search(r"[a-z]", title) or "title" not in entry:
        return
    report.count("titles in capitals")
    words = plain_text(entry["title"]).split(" ")
    for place, word in enumerate(words):
        starts = place == 0 or words[place - 1][-1:] in ":.?!"
        core = word.strip("()[]{},;:.!?\"'`")
        if not starts and core.lower() in FUNCTION_WORDS and core != core.lower():
            report.fail("titles in capitals with a function word capitalised",
                        f"{entry['@key']}: {entry['title'][:160]}")
            return


def check(export, entries_bib, plain_bbl, doi_text):
    report = Report(export.rsplit("/", 1)[-1])
    report.count("title words with inner capitals", 0)
    report.count("kept in plain's .bbl", 0)
    records = read_records(export)
    items = read_bbl(plain_bbl)
    printed = printed_dois(doi_text)
    for entry in read_entries(entries_bib):
        record = records.get(entry.get("library", ""))
        if record is None:
            report.fail("entries without a record of their library field",
                        f"{entry['@key']}: {entry.get('library')}")
            continue
        blocks = items.get(entry["@key"])
        if blocks is None:
            report.fail("entries missing in plain's .bbl", entry["@key"])
            continue
        check_title(report, entry, record, blocks)
        check_names_of_sources(report, entry, record, " ".join(blocks))
        check_given_names(report, entry, record, blocks)
        check_doi(report, entry, record, printed)
        check_shortjournal(report, entry, record)
        check_accents(report, entry, record, blocks)
        check_initials(report, entry, record, " ".join(blocks))
        check_quotes(report, entry, record, blocks)
        check_pages(report, entry, record, " ".join(blocks))
        check_title_in_capitals(report, entry, record)
    return report.finish()


def doi_bib(entries_bib, out_bib):
    with open(out_bib, "wb") as out:
        for entry in read_entries(entries_bib):
            if "doi" in entry:
                text = (f"@misc{{{entry['@key']},\n  title = {{Key:{entry['@key']}}},\n"
                        f"  doi = {{{entry['doi']}}}\n}}\n\n")
                out.write(text.encode("utf-8", "surrogateescape"))


def read_table(path):
    rows = []
    for line in read_text(path).split("\n"):
        if line and not line.startswith("#"):
            export, ut, title, source = line.split("\t")
            rows.append({"export": export, "ut": ut, "title": title, "source": source})
    return rows


def keys_of_papers(table, entries_bib):
    """UT -> key of the entry written for that paper."""
    keys = {entry.get("library"): entry["@key"] for entry in read_entries(entries_bib)}
    missing = [row["ut"] for row in table if row["ut"] not in keys]
    if missing:
        sys.exit(f"FAILED: no entry for the papers {' '.join(missing)}")
    return {row["ut"]: keys[row["ut"]] for row in table}


def printed_references(bbl, text):
    """Key -> the words of its reference in pdftotext's TEXT, the references
    taken in the order of the .bbl's items."""
    order = re.findall(r"^\s*(?:\\bibitem(?:\[[^\]]*\])?\{([^}]*)\}|\\entry\{([^}]*)\})",
                       read_text(bbl), re.M)
    order = [a or b for a, b in order]
    text = unicodedata.normalize("NFKC", read_text(text))
    for quote, plain in (("\u2019", "'"), ("\u2018", "'"), ("\u201c", '"'), ("\u201d", '"')):
        text = text.replace(quote, plain)
    text = text[text.rfind("References"):]
    text = re.sub(r"^\d+\n", "", text, flags=re.M)  # page numbers
    # The labels [1], [2], ... in turn, wherever pdftotext put them.
    starts = []
    for label in range(1, len(order) + 1):
        match = re.compile(rf"\[{label}\]\s").search(text, starts[-1] + 1 if starts else 0)
        if match is None:
            break
        starts.append(match.start())
    found = {}
    for n, start in enumerate(starts):
        end = starts[n + 1] if n + 1 < len(starts) else len(text)
        found[order[n]] = text[start:end].split()[1:]
    return found


def bare(word):
    return word.strip("\"'()[],.;:").replace("{", "").replace("}", "")


def holds_words(printed, wanted, same):
    """Whether the run of WANTED words (each "{...}" or not) is in PRINTED,
    compared word by word with SAME(wanted word, printed word)."""
    printed = [bare(w) for w in printed]
    n = len(wanted)
    return any(all(same(wanted[j], printed[i + j]) for j in range(n))
               for i in range(len(printed) - n + 1))


def dozen(table_path, entries_bib, bbl, text, style):
    table = read_table(table_path)
    keys = keys_of_papers(table, entries_bib)
    printed = printed_references(bbl, text)
    sentence_case = not style.startswith("biblatex")

    def same_title_word(wanted, got):
        if sentence_case and "{" not in wanted:
            return ascii_lower(bare(wanted)) == ascii_lower(got)
        return bare(wanted) == got

    def same_word(wanted, got):
        return bare(wanted) == got

    failures = 0
    for row in table:
        key = keys[row["ut"]]
        words = printed.get(key)
        if words is None:
            print(f"FAILED: {style}: no reference printed for {key} ({row['ut']})", file=sys.stderr)
            failures += 1
            continue
        if "English." in words:
            print(f"FAILED: {style}: {key}: the reference prints the language English: "
                  f"{' '.join(words)[:300]}", file=sys.stderr)
            failures += 1
        for what, wanted, same in (("title", row["title"], same_title_word),
                                   ("source", row["source"], same_word)):
            if not holds_words(words, wanted.split(), same):
                print(f"FAILED: {style}: {key}: the {what} {wanted!r} is not in the reference: "
                      f"{' '.join(words)[:300]}", file=sys.stderr)
                failures += 1
    print(f"{style}: {len(table) - len([1 for r in table if keys[r['ut']] not in printed])} of "
          f"{len(table)} references found, {failures} failures")
    return 1 if failures else 0


def main(argv):
    if len(argv) == 4 and argv[1] == "doi-bib":
        doi_bib(argv[2], argv[3])
        return 0
    if len(argv) == 6 and argv[1] == "check":
        return check(*argv[2:])
    if len(argv) == 4 and argv[1] == "dozen-keys":
        keys = keys_of_papers(read_table(argv[2]), argv[3])
        print(",".join(keys.values()))
        return 0
    if len(argv) == 7 and argv[1] == "dozen":
        return dozen(*argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
