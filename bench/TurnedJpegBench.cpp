// Times writing a large JPEG scan upright at a quarter turn and measures the
// memory it takes: a 4680 x 3310 picture (a 400 ppi A4 scan) decoded at half
// size and written turned, as a page that shows it turned at 200 ppi has it
// written.  Two ways: from the decoder's samples (agg_save_jpeg_turned, what
// the conversion does) and through RGB (agg_load_jpeg_rgb24_turned, then
// agg_save_jpeg).  Each runs in a child process of its own, best of 3; the
// memory is the child's peak resident memory above its resident memory
// before it started (target: the samples way at most half the RGB way's and
// no slower).  The picture is written into a temporary folder.
// Prints one line per way; the exit status is 0 unless a way fails.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "libagg.h"

namespace {

const unsigned kWidth = 4680, kHeight = 3310;

// Writes the scan: text-like strokes over a paper tone, with some noise.
bool writeScan(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(kWidth) * 3);
    unsigned state = 12345;
    for (unsigned y = 0; y < kHeight; ++y) {
        for (unsigned x = 0; x < kWidth; ++x) {
            state = state * 1103515245u + 12345u;
            const bool ink = (y / 40) % 3 != 2 && ((x / 9 + y / 40) % 7 < 2) && (y % 40) < 28;
            const int tone = ink ? 40 : 235 - int((state >> 16) % 12);
            row[3 * x] = (unsigned char)tone;
            row[3 * x + 1] = (unsigned char)(tone - (ink ? 0 : 6));
            row[3 * x + 2] = (unsigned char)(tone - (ink ? 0 : 14));
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return fclose(file) == 0;
}

long statusKb(const char* field)
{
    FILE* status = fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long kb = 0;
    while (fgets(line, sizeof line, status) != nullptr)
        if (strncmp(line, field, strlen(field)) == 0) kb = atol(line + strlen(field));
    fclose(status);
    return kb;
}

bool turnFromSamples(const std::string& in, const std::string& out)
{
    unsigned w = 0, h = 0;
    return agg_save_jpeg_turned(in.c_str(), out.c_str(), kWidth / 2, kHeight / 2, 1, 90, size_t(16) << 20, &w,
                                &h) == 1;
}

bool turnThroughRgb(const std::string& in, const std::string& out)
{
    agg::rendering_buffer turned;
    if (agg_load_jpeg_rgb24_turned(in.c_str(), &turned, kWidth / 2, kHeight / 2, 1) != 1) return false;
    const bool ok = agg_save_jpeg(out.c_str(), &turned, 90) == 1;
    free(turned.buf());
    return ok;
}

struct Run {
    bool ok = false;
    double seconds = 0;  // processor seconds of the child
    double megabytes = 0;
};

// Runs one way in a child: its processor time and its peak memory above
// what it held when it started.
Run runInChild(bool (*way)(const std::string&, const std::string&), const std::string& in, const std::string& out)
{
    int pipeEnds[2];
    Run run;
    if (pipe(pipeEnds) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const long before = statusKb("VmRSS:");
        const bool ok = way(in, out);
        const long grown = statusKb("VmHWM:") - before;
        const long reply[2] = {ok ? 1 : 0, grown};
        ssize_t written = write(pipeEnds[1], reply, sizeof reply);
        _exit(written == ssize_t(sizeof reply) ? 0 : 1);
    }
    close(pipeEnds[1]);
    long reply[2] = {0, 0};
    const bool read_ok = child > 0 && read(pipeEnds[0], reply, sizeof reply) == ssize_t(sizeof reply);
    close(pipeEnds[0]);
    int status = 0;
    struct rusage usage;
    if (child > 0 && wait4(child, &status, 0, &usage) == child && read_ok) {
        run.ok = reply[0] == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        run.megabytes = double(reply[1]) / 1024.0;
    }
    return run;
}

}  // namespace

int main()
{
    char folder[] = "/tmp/wz_turned_jpeg_XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    const std::string scan = std::string(folder) + "/scan.jpg", out = std::string(folder) + "/upright.jpg";
    if (!writeScan(scan)) return 1;
    struct Way {
        const char* name;
        bool (*run)(const std::string&, const std::string&);
    } ways[] = {{"from the samples", turnFromSamples}, {"through RGB", turnThroughRgb}};
    int status = 0;
    for (const Way& way : ways) {
        Run best;
        for (int i = 0; i < 3; ++i) {
            const Run run = runInChild(way.run, scan, out);
            if (!run.ok) {
                status = 1;
                break;
            }
            if (!best.ok || run.seconds < best.seconds) best = run;
        }
        printf("%u x %u JPEG turned at half size, %-16s: %.3f s, peak +%.1f MB\n", kWidth, kHeight, way.name,
               best.seconds, best.megabytes);
    }
    remove(scan.c_str());
    remove(out.c_str());
    rmdir(folder);
    return status;
}
