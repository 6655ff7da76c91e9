/*
 * Runs the upload worker. Three lanes, each pairing a queue with its own client, are visited in
 * turn on every pass, and each gives at most one row. The collection server address is read once
 * per pass under a mutex, so a change from another thread takes effect at the next pass.
 */
#include "service/UploadSender.h"

#include "config/BuiltinSettings.h"
#include "model/UploadQueue.h"
#include "service/ServiceClient.h"

namespace {
FetchSettings uploadFetchSettings(const BuiltinSettings& builtin)
{
    FetchSettings settings = baseFetchSettings(builtin); // no User-Agent of ours: libcurl then sends none
    settings.readTimeoutMs = 10000;
    settings.closeAfterRequest = true;
    return settings;
}
} // namespace

UploadSender::UploadSender(Queues queues, const BuiltinSettings& builtin, QString collectionServer)
    : m_lanes{{
          {queues.titles, std::make_unique<PageFetcher>(uploadFetchSettings(builtin))},
          {queues.contents, std::make_unique<PageFetcher>(uploadFetchSettings(builtin))},
          {queues.microblogs, std::make_unique<PageFetcher>(uploadFetchSettings(builtin))},
      }}
    , m_collectionServer(std::move(collectionServer))
{
    // Hooking each client to the worker's stop flag lets a stop request reach a post that is under
    // way.
    for (Lane& lane : m_lanes)
        lane.client->watchStop(stopFlag());
}

void UploadSender::runPass()
{
    // Copied once, so all three lanes of a pass post to the same address even if it changes
    // meanwhile.
    const QString server = collectionServer();
    for (Lane& lane : m_lanes) {
        const std::optional<UploadRow> row = lane.queue.take();
        // An empty queue skips its lane and does not delay the others.
        if (!row)
            continue;
        try {
            postToCollectionServer(*lane.client, server, *row);
        } catch (const FetchError&) {
            // Uploads fail silently; the row is gone.
        }
    }
}

void UploadSender::setCollectionServer(const QString& address)
{
    std::lock_guard lock(m_serverMutex);
    m_collectionServer = address;
}

QString UploadSender::collectionServer() const
{
    std::lock_guard lock(m_serverMutex);
    return m_collectionServer;
}
