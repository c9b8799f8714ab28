// The fuzz targets that allocate afresh for every input (lines, canvases,
// frames): a small quarantine keeps freed memory from being replaced by new
// pages each time, and short allocation stacks are cheaper to record.
// Recent frees are still caught.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=8:malloc_context_size=4";
}
