// A fuzz target's main() without libFuzzer: the target runs once on an empty input and once on every seed named on
// the command line, a file, or every file of a folder in name order. A failed oracle aborts, failing the test.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
void run(const QByteArray& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                           static_cast<std::size_t>(input.size()));
}

// The files a seed argument names; none when it names nothing.
QFileInfoList seedFiles(const QString& path)
{
    const QFileInfo seed(path);
    if (seed.isDir())
        return QDir(path).entryInfoList(QDir::Files, QDir::Name);
    return seed.isFile() ? QFileInfoList{seed} : QFileInfoList{};
}
} // namespace

int main(int argc, char** argv)
{
    QStringList seeds;
    for (int i = 1; i < argc; ++i)
        seeds.append(QFile::decodeName(argv[i]));
    LLVMFuzzerInitialize(&argc, &argv);
    run({});
    int runs = 0;
    for (const QString& seed : seeds) {
        const QFileInfoList files = seedFiles(seed);
        if (files.isEmpty()) {
            std::fprintf(stderr, "no seed at %s\n", qPrintable(seed));
            return 1;
        }
        for (const QFileInfo& file : files) {
            QFile input(file.filePath());
            if (!input.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.filePath()));
                return 1;
            }
            std::printf("%s\n", qPrintable(file.filePath()));
            std::fflush(stdout);
            run(input.readAll());
            ++runs;
        }
    }
    std::printf("%d seeds run\n", runs);
    return runs > 0 ? 0 : 1;
}
