#pragma once

#include "config/ConfigFiles.h"

#include <memory>

// What the keyword editor may do with the configuration: read it and replace the keyword rules.
class RuleStore {
public:
    virtual std::shared_ptr<const Configuration> current() const = 0;
    // zxtnjsq1.dat is rewritten with these lines and the rules change for every reader. The rules change even
    // when the file cannot be written (false).
    virtual bool saveRules(const QStringList& ruleLines) = 0;

protected:
    ~RuleStore() = default;
};

// Where the board walk goes on after the site list changed.
enum class WalkRestart { KeepPlace, FromFirstBoard };

// What the site editor may do with the configuration: read it and replace the watched boards.
class SiteStore {
public:
    virtual std::shared_ptr<const Configuration> current() const = 0;
    // zxtnbasex.dat is rewritten with these lines and the boards change for every reader. The boards change even
    // when the file cannot be written (false).
    virtual bool saveSites(const QStringList& siteLines, WalkRestart restart) = 0;

protected:
    ~SiteStore() = default;
};

// What the microblog settings may do with the configuration: read it and replace the microblog keywords and pages.
// The microblog scanner reads them from its snapshot once per pass, so no signal follows.
class MicroblogStore {
public:
    virtual std::shared_ptr<const Configuration> current() const = 0;
    // wbgjz.dat is rewritten with these keywords, one a line, and they change for every reader. They change even
    // when the file cannot be written (false).
    virtual bool saveMicroblogKeywords(const QStringList& keywords) = 0;
    // wbbasex.dat is rewritten with these lines and the pages change for every reader, even when the file cannot be
    // written (false).
    virtual bool saveMicroblogPages(const QStringList& lines) = 0;

protected:
    ~MicroblogStore() = default;
};
