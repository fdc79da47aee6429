#!/usr/bin/env bash
# Makes the test kits, one archive per Windows build, to run the same tests
# on Windows itself:
#
#   tools/test-kit.sh                       dist/SaverTests-win32.zip and dist/SaverTests-win64.zip
#   tools/test-kit.sh --build DIR --out ZIP  the kit of one build folder
#
# A kit holds every test program that CTest runs through Wine in that build,
# in the folders the build has them in (the tests find their programs, the
# stand-in libraries and the pictures by relative paths), the five savers and
# the test saver, the stand-ins and pictures, the runner (kit-runner.exe) and
# run-tests.cmd, which starts it, and the soak (soak.exe, soak.cmd). tests.txt lists each test program as CTest
# runs it (its name, folder, arguments, time limit, environment, and the
# monitors that tools/with-monitors gives it); left-out.txt names the tests
# that run on the build machine instead (the host compiler, objdump, Wine's
# prefix). Debug information is stripped from the copies.
set -euo pipefail
cd "$(dirname "$0")/.."

# The tests.txt lines of a build (fields of tests/kit/KitPlan.h), and the
# left-out.txt lines, from CTest's own list.
manifest() {
  local build=$1 which=$2
  ctest --test-dir "$build" --show-only=json-v1 | jq -r --arg build "$build/" --arg which "$which" '
    def prop($n): ([.properties[]? | select(.name == $n) | .value] | first);
    def relative: ltrimstr($build) | gsub("/"; "\\");
    .tests[]
    | . as $test
    | (.command[0] | split("/") | last) as $runner
    | (if $runner == "wine-run" then {exe: .command[2], args: .command[3:], monitors: 1}
       elif $runner == "with-monitors" then
         (if .command[1] == "--three" then {exe: .command[3], args: .command[4:], monitors: 3}
          else {exe: .command[2], args: .command[3:], monitors: 2} end)
       else null end) as $run
    | if $which == "left-out" then
        select($run == null) | "\($test.name)\truns on the build machine: \($runner)"
      else
        select($run != null)
        | [$test.name, ($run.exe | relative),
           (($test | prop("WORKING_DIRECTORY") // $build) + "/" | ltrimstr($build) | rtrimstr("/") | gsub("/"; "\\")),
           ($run.args | join(" ")), (($test | prop("TIMEOUT")) // 1500 | tostring), ($run.monitors | tostring),
           (($test | prop("ENVIRONMENT")) // [] | join(";"))]
        | join("\t")
      end'
}

make_kit() {
  local build out=$2
  [ -f "$1/build.ninja" ] || { echo "test-kit: $1 is not a build folder" >&2; exit 1; }
  build=$(cd "$1" && pwd)
  cmake --build "$build" -j2 >/dev/null
  local objcopy
  objcopy=$(sed -n 's/^CMAKE_OBJCOPY:FILEPATH=//p' "$build/CMakeCache.txt")
  local stage
  stage=$(mktemp -d)
  local name
  name=$(basename "$out" .zip)
  local kit=$stage/$name
  mkdir -p "$kit"

  {
    printf '# name\tprogram\tfolder\targuments\ttime limit (s)\tmonitors\tenvironment\n'
    manifest "$build" tests
  } >"$kit/tests.txt"
  manifest "$build" left-out >"$kit/left-out.txt"

  # The test programs, then what they start and read: every program and
  # library the build made outside the build's own machinery and the
  # measuring tools, and the pictures.
  local files
  files=$( {
    tail -n +2 "$kit/tests.txt" | cut -f2 | tr '\\' '/'
    (cd "$build" && find . \( -path ./googletest -o -path ./tools -o -path ./Testing -o -name CMakeFiles \
      -o -name 'wineprefix*' -o -name kit-under-wine \) -prune -o -type f \
      \( -name '*.scr' -o -name '*.dll' -o -name '*.cpl' -o -name 'desktop_probe.exe' -o -name 'Lingerer.exe' -o -path '*/wallpapers/*' \) \
      -print | sed 's|^\./||')
  } | sort -u)
  local file
  while IFS= read -r file; do
    mkdir -p "$kit/$(dirname "$file")"
    case "$file" in
    *.exe | *.scr | *.dll | *.cpl) "$objcopy" --strip-debug "$build/$file" "$kit/$file" ;;
    *) cp "$build/$file" "$kit/$file" ;;
    esac
  done <<<"$files"
  local tool
  for tool in kit-runner soak; do
    "$objcopy" --strip-debug "$build/tests/kit/$tool.exe" "$kit/$tool.exe"
  done
  for tool in run-tests soak; do
    sed 's/$/\r/' "tests/kit/$tool.cmd" >"$kit/$tool.cmd"
  done

  local count
  count=$(grep -vc '^#' "$kit/tests.txt")
  mkdir -p "$(dirname "$out")"
  rm -f "$out"
  local absolute
  absolute=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
  (cd "$stage" && cmake -E tar cf "$absolute" --format=zip "$name")
  rm -rf "$stage"
  echo "$out: $count test programs, $(($(stat -c %s "$out") / 1048576)) MiB"
}

if [ $# -eq 0 ]; then
  for arch in win32 win64; do
    [ -f "build/$arch/build.ninja" ] || cmake --preset "$arch" >/dev/null
    make_kit "build/$arch" "dist/SaverTests-$arch.zip"
  done
  exit
fi
build="" out=""
while [ $# -gt 0 ]; do
  case "$1" in
  --build) build=$2; shift ;;
  --out) out=$2; shift ;;
  *) echo "usage: $0 [--build DIR --out ZIP]" >&2; exit 2 ;;
  esac
  shift
done
[ -n "$build" ] && [ -n "$out" ] || { echo "usage: $0 [--build DIR --out ZIP]" >&2; exit 2; }
make_kit "$build" "$out"
