# Every fuzz target, one call each:
#   vestrel_fuzz_target(NAME SOURCE "DESCRIPTION" CODE sources... SEEDS paths... [DICT path] [MAX_LEN bytes])
# SOURCE lies in fuzz/. CODE names the program's sources under src/ that the target reads, compiled with the
# fuzzer's coverage (the targets' CODE forms one library). Seeds (files or folders) and the dictionary are given
# from the project's root; MAX_LEN caps an input where an oracle walks back literally. fuzz/CMakeLists.txt makes
# the libFuzzer program fuzz_NAME, tests/fuzzseeds the test fuzzseeds_NAME (linked with the core), and scripts/fuzz
# reads the list through fuzz/Describe.cmake.
vestrel_fuzz_target(boardpage FuzzBoardPage.cpp "board list page: post links and titles"
    CODE search/title/BoardPage.cpp base/text/PageAnchors.cpp base/text/Text.cpp
    SEEDS tests/fixtures/board_gbk.html tests/fixtures/board_utf8.html tests/fixtures/board_icon_links.html
          tests/fixtures/search_gbk.html fuzz/seeds/boardpage
    DICT fuzz/html.dict)
vestrel_fuzz_target(pagematcher FuzzPageMatcher.cpp "post page: visible text and rule terms against a literal search"
    CODE search/content/PageMatcher.cpp search/content/TermIndex.cpp search/content/VisibleText.cpp
         config/KeywordRule.cpp base/text/Text.cpp
    SEEDS fuzz/seeds/pagematcher DICT fuzz/html.dict MAX_LEN 4096)
vestrel_fuzz_target(microblogtexts FuzzMicroblogTexts.cpp "microblog page: keyword texts against a literal walk"
    CODE search/microblog/MicroblogTexts.cpp base/text/Text.cpp
    SEEDS fuzz/seeds/microblogtexts DICT fuzz/html.dict MAX_LEN 4096)
vestrel_fuzz_target(authorposts FuzzAuthorPosts.cpp "watched user's board page: author posts against a literal walk"
    CODE search/watchedusers/AuthorPosts.cpp base/text/Text.cpp
    SEEDS fuzz/seeds/authorposts DICT fuzz/html.dict MAX_LEN 4096)
vestrel_fuzz_target(serviceresponses FuzzServiceResponses.cpp "service pages: directory and its tree, cookies, SMS"
    CODE service/ServiceResponses.cpp service/ForumDirectoryTree.cpp service/ServiceClient.cpp
         store/ResultsDatabase.cpp store/StoredForumDirectory.cpp store/Dialect.cpp store/ScopedTransaction.cpp
         config/BuiltinSettings.cpp
         base/net/PageFetcher.cpp base/net/CookieEngine.cpp base/net/CookieFile.cpp base/text/Text.cpp
         base/log/LogCategories.cpp
    SEEDS fuzz/seeds/serviceresponses DICT fuzz/service.dict)
vestrel_fuzz_target(configlines FuzzConfigLines.cpp "configuration file: lines, site records, rules, start-up load"
    CODE config/ConfigFiles.cpp config/SiteRecord.cpp config/KeywordRule.cpp base/text/Text.cpp
    SEEDS fuzz/seeds/configlines DICT fuzz/config.dict)
vestrel_fuzz_target(settingsbackup FuzzSettingsBackup.cpp "settings backup: import of the backup's rows"
    CODE config/SettingsBackup.cpp config/ConfigFiles.cpp config/SiteRecord.cpp config/KeywordRule.cpp
         base/platform/Dialogs.cpp base/text/Text.cpp base/log/LogCategories.cpp
    SEEDS fuzz/seeds/settingsbackup)
vestrel_fuzz_target(text FuzzText.cpp "GBK and UTF-8 text: round trips, byte cuts, markup cleaning"
    CODE base/text/Text.cpp SEEDS fuzz/seeds/text tests/fixtures/board_gbk.html tests/fixtures/board_utf8.html)
vestrel_fuzz_target(rtfreader FuzzRtfReader.cpp "briefing RTF: read, written and read again with its text"
    CODE briefing/RtfReader.cpp briefing/RtfWriter.cpp briefing/RtfTokenizer.cpp briefing/RtfKeywords.cpp
         briefing/RtfCodepages.cpp briefing/RtfPicture.cpp base/text/Text.cpp base/log/LogCategories.cpp
    SEEDS tests/fixtures/rtf DICT fuzz/rtf.dict)
vestrel_fuzz_target(newsheadlines FuzzNewsHeadlines.cpp "news home page: headlines and their links for the ticker"
    CODE preview/NewsHeadlines.cpp base/net/PageFetcher.cpp base/net/CookieEngine.cpp base/net/CookieFile.cpp
         base/text/PageAnchors.cpp
         base/text/Text.cpp base/log/LogCategories.cpp base/work/PageWork.cpp
    SEEDS tests/fixtures/news_gbk.html tests/fixtures/news_utf8.html DICT fuzz/html.dict)
vestrel_fuzz_target(postpictures FuzzPostPictures.cpp "post page: picture addresses for the image preview"
    CODE preview/PostPictures.cpp base/text/Text.cpp
    SEEDS fuzz/seeds/postpictures DICT fuzz/html.dict)
vestrel_fuzz_target(feedreader FuzzFeedReader.cpp "page as a feed: RSS and Atom items, their titles, links, texts and authors"
    CODE search/FeedReader.cpp base/text/Text.cpp base/log/LogCategories.cpp
    SEEDS tests/fixtures/feeds tests/fixtures/board_gbk.html tests/fixtures/board_utf8.html DICT fuzz/feed.dict)
