/*
 * Builds a push-settings value with every notification field set, so that a test has no field left
 * at its default. The channel fields hold webhook addresses and secrets, and the mail fields hold
 * a server, a login, a sender and recipients.
 */
#pragma once

#include "config/PushSettings.h"

// A [push] section with every channel set, as a user fills it in.
inline PushSettings filledPushSettings()
{
    PushSettings s;
    s.wecom = QStringLiteral("https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=k1");
    s.dingtalk = QStringLiteral("https://oapi.dingtalk.com/robot/send?access_token=t1");
    s.dingtalkSecret = QStringLiteral("SECd1");
    s.feishu = QStringLiteral("https://open.feishu.cn/open-apis/bot/v2/hook/h1");
    s.feishuSecret = QStringLiteral("fs1");
    // The plain webhook points at a loopback port, so a request on that channel stays on the
    // machine.
    s.webhook = QStringLiteral("http://127.0.0.1:8080/hits");
    s.mailServer = QStringLiteral("smtps://smtp.example.cn:465");
    s.mailUser = QStringLiteral("watch@example.cn");
    s.mailPassword = QStringLiteral("pw");
    s.mailFrom = QStringLiteral("watch@example.cn");
    // There are two recipients and two kinds, so these list fields hold more than one entry.
    s.mailTo = {QStringLiteral("a@example.cn"), QStringLiteral("b@example.cn")};
    s.kinds = {QStringLiteral("title"), QStringLiteral("user")};
    return s;
}
