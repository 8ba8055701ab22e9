# Shared by the packaging checks: compares a packaged refloom with the one in
# the build tree.

. "$(dirname "${BASH_SOURCE[0]}")/check_common.sh"

# compare_runs PACKAGED BUILT SAMPLE SCRATCH: runs both binaries on a copy of
# SAMPLE, each in a folder of its own so that the default output name
# (<inputfile>.bib) is used, and requires the same status, standard output
# and output file. The build tree's binary must itself write entries, so an
# empty run on both sides cannot pass.
compare_runs() {
  local packaged=$1 built=$2 sample=$3 scratch=$4 side
  for side in packaged built; do
    mkdir -p "$scratch/$side"
    cp "$sample" "$scratch/$side/export.txt"
  done
  (cd "$scratch/packaged" && "$packaged" export.txt >stdout 2>stderr; echo $? >status)
  (cd "$scratch/built" && "$built" export.txt >stdout 2>stderr; echo $? >status)
  [ "$(cat "$scratch/built/status")" = 0 ] || die "the build tree's refloom fails on the sample"
  grep -q '^@article { ' "$scratch/built/export.txt.bib" || die "the sample gives no entry"
  local file
  for file in status stdout stderr export.txt.bib; do
    [ -e "$scratch/packaged/$file" ] || die "the packaged refloom wrote no $file"
    cmp -s "$scratch/packaged/$file" "$scratch/built/$file" ||
      die "the packaged refloom's $file differs from the build tree's: $(diff "$scratch/packaged/$file" "$scratch/built/$file" | head -10)"
  done
}

# check_version BINARY VERSION: `--version` prints "refloom VERSION".
check_version() {
  local printed
  printed=$("$1" --version) || die "$1 --version failed"
  [ "$printed" = "refloom $2" ] || die "$1 --version printed '$printed', not 'refloom $2'"
}
