# cmake -DINPUT=file -DSYMBOL=name -DOUTPUT=file.cpp -P embed-bytes.cmake
# Writes a C++ source defining `const char SYMBOL[]`, the bytes of INPUT
# followed by a zero byte, and `const size_t SYMBOLLength`, the byte count
# without that zero.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${name}; do not edit.\n#include <cstddef>\n\n"
  "extern const char ${SYMBOL}[] = {\n${bytes}0};\n"
  "extern const size_t ${SYMBOL}Length = ${size};\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
