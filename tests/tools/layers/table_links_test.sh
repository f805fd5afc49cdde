#!/bin/sh
# The build takes its libraries from the layer table: on a small project, each library gets the
# sources its line owns (a library inside another's folder takes its files out), and configuring
# fails when a target links what its line does not name or a line names no target.
# Usage: table_links_test.sh <source root>
set -u
SRC="$1"
TOY="$(mktemp -d)"
trap 'rm -rf "$TOY"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$TOY/cmake" "$TOY/a/inner" "$TOY/b"
cp "$SRC/cmake/layers.cmake" "$SRC/cmake/empty.cpp" "$TOY/cmake/"
echo 'int a() { return 1; }' > "$TOY/a/a.cpp"
echo 'int inner() { return 2; }' > "$TOY/a/inner/inner.cpp"
echo 'int b() { return 3; }' > "$TOY/b/b.cpp"
echo 'int main() { return 0; }' > "$TOY/main.cpp"
cat > "$TOY/cmake/layers.txt" <<'EOF'
toy_a      a        -              -
toy_inner  a/inner  toy_a          -
toy_b      b        toy_a,toy_inner  -
toy_main   main     toy_b          -
EOF
configure() {  # configure <extra CMake lines>
  cat > "$TOY/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(toy CXX)
add_library(leg_warnings INTERFACE)
include(cmake/layers.cmake)
foreach(lib toy_a toy_inner toy_b)
  leg_folder_library(\${lib})
endforeach()
leg_layer_program(toy_main)
get_target_property(srcs toy_a SOURCES)
message(STATUS "toy_a: \${srcs}")
$1
leg_layer_verify()
EOF
  rm -rf "$TOY/build"
  cmake -S "$TOY" -B "$TOY/build" > "$TOY/out" 2>&1
}

configure "" || { cat "$TOY/out"; fail "the table's own links were refused"; }
grep -q "toy_a: .*a/a.cpp" "$TOY/out" || { cat "$TOY/out"; fail "toy_a lost its source"; }
if grep -q "toy_a: .*inner.cpp" "$TOY/out"; then fail "toy_a kept a file of toy_inner"; fi

if configure "target_link_libraries(toy_a PRIVATE toy_b)"; then fail "a link the table does not name passed"; fi
grep -q "toy_a links" "$TOY/out" || { cat "$TOY/out"; fail "no word on the extra link"; }

echo 'toy_c      c        -              -' >> "$TOY/cmake/layers.txt"
if configure ""; then fail "a line without a target passed"; fi
grep -q "names toy_c" "$TOY/out" || { cat "$TOY/out"; fail "no word on the missing target"; }
echo "ok"
