# Writes a C++ source that holds the bytes of INPUT in the array NAME and their count in
# NAME_SIZE: a file the program needs even when its copy in the program folder is gone.
# Run as: cmake -DINPUT=<file> -DOUTPUT=<source> -DNAME=<array> -P EmbedFile.cmake
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
file(WRITE "${OUTPUT}.part"
  "// Made by cmake/EmbedFile.cmake from ${INPUT}.\n"
  "#include <cstddef>\n"
  "extern const unsigned char ${NAME}[] = {${bytes}0x00};\n"
  "extern const std::size_t ${NAME}_SIZE = ${size};\n")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
