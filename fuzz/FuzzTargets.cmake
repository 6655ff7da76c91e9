# Every fuzz target, one call each:
#   vestrel_fuzz_target(NAME SOURCE "DESCRIPTION" CODE sources... SEEDS paths... [DICT path] [MAX_LEN bytes])
# SOURCE lies in fuzz/. CODE names the program's sources under src/ that the target reads, compiled with the
# fuzzer's coverage (the targets' CODE forms one library). Seeds (files or folders) and the dictionary are given
# from the project's root; MAX_LEN caps an input where an oracle walks back literally. fuzz/CMakeLists.txt makes
# the libFuzzer program fuzz_NAME, tests/fuzzseeds the test fuzzseeds_NAME (linked with the core), and scripts/fuzz
# reads the list through fuzz/Describe.cmake.
vestrel_fuzz_target(rtfreader FuzzRtfReader.cpp "briefing RTF: read, written and read again with its text"
    CODE briefing/RtfReader.cpp briefing/RtfWriter.cpp briefing/RtfTokenizer.cpp briefing/RtfKeywords.cpp
         briefing/RtfCodepages.cpp briefing/RtfPicture.cpp base/text/Text.cpp base/log/LogCategories.cpp
    SEEDS tests/fixtures/rtf DICT fuzz/rtf.dict)
