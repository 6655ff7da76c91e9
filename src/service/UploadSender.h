#pragma once

#include "base/net/PageFetcher.h"
#include "base/work/Worker.h"

#include <QString>
#include <array>
#include <memory>
#include <mutex>

class UploadQueue;
struct BuiltinSettings;

// The worker uploadbase: posts the hits queued for the collection server, each queue through a client of its
// own, at most one row per queue per pass. A row is tried once: a failed post is dropped, never retried.
class UploadSender final : public Worker {
public:
    struct Queues {
        UploadQueue& titles;
        UploadQueue& contents;
        UploadQueue& microblogs;
    };

    UploadSender(Queues queues, const BuiltinSettings& builtin, QString collectionServer);

    void runPass() override;
    std::chrono::milliseconds pause() const override { return std::chrono::milliseconds(500); }
    const char* threadName() const override { return "uploadbase"; }

    // The parameters window may change the address while the worker runs.
    void setCollectionServer(const QString& address);

private:
    struct Lane {
        UploadQueue& queue;
        std::unique_ptr<PageFetcher> client;
    };

    QString collectionServer() const;

    std::array<Lane, 3> m_lanes;
    mutable std::mutex m_serverMutex;
    QString m_collectionServer;
};
