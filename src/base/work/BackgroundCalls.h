#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

// Requests that run on threads of their own; their results are taken on the owner's thread by a short poll, the
// way the intakes take what the workers found. The result crosses under a standard mutex and every thread is
// joined, so a race checker sees each handover (Qt's pools and posted events hide it behind locks it cannot see).
class BackgroundCalls final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackgroundCalls)

public:
    explicit BackgroundCalls(QObject* parent = nullptr);
    ~BackgroundCalls() override { join(); }

    // request() runs on a new thread; done(result) runs afterwards on this object's thread. request must not throw.
    template <typename Request, typename Done> void start(Request request, Done done)
    {
        using Result = std::invoke_result_t<Request&>;
        auto result = std::make_shared<Handover<Result>>();
        Call call;
        call.take = [result, done = std::move(done)]() mutable {
            std::unique_lock lock(result->mutex);
            if (!result->value)
                return false;
            Result taken = std::move(*result->value);
            lock.unlock();
            done(std::move(taken));
            return true;
        };
        call.thread = std::thread([result, request = std::move(request)]() mutable {
            Result value = request();
            std::lock_guard lock(result->mutex);
            result->value = std::move(value);
        });
        m_calls.push_back(std::move(call));
        m_poll.start();
    }

    // Waits for every request started so far; results not yet taken are dropped.
    void join();

private:
    template <typename Result> struct Handover {
        std::mutex mutex;
        std::optional<Result> value;
    };
    struct Call {
        std::thread thread;
        std::function<bool()> take; // true once the result was handed to its receiver
    };

    void takeFinished();

    std::list<Call> m_calls;
    QTimer m_poll;
};
