// Small reads through the file layer, as the record loaders do them (4 bytes at a
// time), against the C library's own buffered fread of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "framework/QorvanFile.h"

namespace {

const int FileBytes = 256 * 1024;

// A scratch file written on first use and removed when the program ends.
struct BenchFileHolder {
    std::string path;
    BenchFileHolder() : path("/tmp/tarvolk_filebench." + std::to_string(getpid())) {
        FILE *f = fopen(path.c_str(), "wb");
        for (int i = 0; f && i < FileBytes; i++)
            fputc(i * 13, f);
        if (f)
            fclose(f);
    }
    ~BenchFileHolder() { unlink(path.c_str()); }
};

const std::string &BenchFile() {
    static BenchFileHolder holder;
    return holder.path;
}

} // namespace

static void BM_FreadFourBytes(benchmark::State &state) {
    const std::string &path = BenchFile();
    for (auto _ : state) {
        FILE *f = fopen(path.c_str(), "rb");
        unsigned char value[4];
        for (int i = 0; i < FileBytes / 4; i++) {
            size_t got = fread(value, 1, 4, f);
            benchmark::DoNotOptimize(got);
            benchmark::DoNotOptimize(value);
        }
        fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
}
BENCHMARK(BM_FreadFourBytes);

static void BM_FileReadFourBytes(benchmark::State &state) {
    const std::string &path = BenchFile();
    for (auto _ : state) {
        void *h = QorvanFile::FileOpen(path.c_str(), QORFILE_READ);
        u8 value[4];
        for (int i = 0; i < FileBytes / 4; i++) {
            s32 got = QorvanFile::FileRead(h, value, 4);
            benchmark::DoNotOptimize(got);
            benchmark::DoNotOptimize(value);
        }
        QorvanFile::FileClose(h);
    }
    state.SetBytesProcessed(state.iterations() * FileBytes);
}
BENCHMARK(BM_FileReadFourBytes);
