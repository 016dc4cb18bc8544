# The highlighter's scanner and the HTML export need no GUI, so the fuzzer builds their sources
# directly even when the Qt programs are off.
tarvo_add_fuzzer(editor_html_fuzz
  SOURCES editor_html_fuzz.cpp
          ${PROJECT_SOURCE_DIR}/editor/scripttokens.cpp
          ${PROJECT_SOURCE_DIR}/editor/htmlexport.cpp
  LIBS tarvo_executor fmt::fmt
  CORPUS tests/editor/data)
