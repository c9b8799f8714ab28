/* The least a writer of a frame run's files has to do: the bytes of every
 * file, packed in one input file, written to new files in a new folder with
 * open, write and close. The window and the command line are measured
 * against it.
 *
 * The pack is mapped with its pages read in by the mapping itself
 * (MAP_POPULATE), so the writer does not pay for filling memory that the
 * command it is set beside makes as it draws: copying it through read()
 * into fresh pages cost more than the writes.
 *
 * Usage: plain_writer PACK FOLDER
 * PACK holds, for each file, its name, a NUL, its size as 8 bytes little
 * endian, then its bytes. FOLDER must not exist yet. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static void die(const char* what) {
    perror(what);
    exit(1);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: plain_writer PACK FOLDER\n");
        return 2;
    }
    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0 || st.st_size == 0) die(argv[1]);
    const size_t got = (size_t)st.st_size;
    const char* pack = mmap(NULL, got, PROT_READ, MAP_PRIVATE | MAP_POPULATE, in, 0);
    if (pack == MAP_FAILED) die(argv[1]);
    close(in);
    if (mkdir(argv[2], 0777) != 0) die(argv[2]);
    const int dir = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) die(argv[2]);
    size_t at = 0;
    while (at < got) {
        const char* name = pack + at;
        at += strlen(name) + 1;
        uint64_t size = 0;
        for (int i = 7; i >= 0; --i)
            size = size << 8 | (unsigned char)pack[at + (size_t)i];
        at += 8;
        const int fd = openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) die(name);
        size_t done = 0;
        while (done < size) {
            const ssize_t n = write(fd, pack + at + done, size - done);
            if (n <= 0) die(name);
            done += (size_t)n;
        }
        if (close(fd) != 0) die(name);
        at += size;
    }
    return 0;
}
