// The exported entries of the document library libzelrtfx.so: plain C names
// of the native ABI, texts as zero-terminated UTF-8 owned by the caller,
// handles and windows as pointer-sized values. A program loads the library
// by name, calls zl_init once, and then the others.
#pragma once

#include <cstdint>

#define ZELRTF_EXPORT __attribute__((visibility("default")))

extern "C" {

// Parameter service.
ZELRTF_EXPORT int32_t zl_init(void);
ZELRTF_EXPORT int32_t zl_info(const char* key, char* buffer, int32_t size);
ZELRTF_EXPORT int32_t zl_setfile(const char* path);

// Messages, progress window and dialogs. owner is a window of the caller's
// (or null).
ZELRTF_EXPORT int32_t zl_mesg(const char* text);
ZELRTF_EXPORT int32_t zl_lauf(intptr_t first, intptr_t second, const char* command);
ZELRTF_EXPORT int32_t zl_load(void* owner, const char* title, const char* filter, const char* defaultExt,
                              char* fileName, int32_t size);
ZELRTF_EXPORT int32_t zl_vorl_open(void);
ZELRTF_EXPORT int32_t zl_vorl_select(void* owner);
ZELRTF_EXPORT int32_t zl_vorl_data(void* owner, int32_t titleNumber, const char* project);

// Document. directives: zero-terminated texts ended by an empty one.
ZELRTF_EXPORT int32_t rtf_open(const char* path, int32_t append, int32_t kind, int32_t startPage,
                               const char* directives);
ZELRTF_EXPORT int32_t rtf_write(const char* text);
ZELRTF_EXPORT int32_t rtf_writef(const char* text);
ZELRTF_EXPORT int32_t rtf_print(const char* text);
ZELRTF_EXPORT int32_t rtf_absc(int32_t level, const char* text);
ZELRTF_EXPORT int32_t rtf_sect(int32_t mode, const char* directives);
ZELRTF_EXPORT int32_t rtf_close(int32_t show);
ZELRTF_EXPORT int32_t rtf_list(const char* path, int32_t mode);
ZELRTF_EXPORT int32_t rtf_drawpatt(int32_t value);

// Pictures and included documents. metafile: a metafile handle of the
// library's own (as pltf2emf gives).
ZELRTF_EXPORT int32_t rtf_bmpinc(const char* file, int32_t caption);
ZELRTF_EXPORT int32_t rtf_rtfinc(const char* path, int32_t mode);
ZELRTF_EXPORT int32_t rtf_rtfincEx(const char* path, const char* caption, int32_t sectionMode, int32_t level);
ZELRTF_EXPORT int32_t rtf_plot(const char* path, int32_t deleteFile, double width, double height);
ZELRTF_EXPORT int32_t rtf_plotEx(const char* path, int32_t deleteFile, double width, double height, double x);
ZELRTF_EXPORT int32_t rtf_emf(void* metafile, double width, double height);
ZELRTF_EXPORT int32_t rtf_emfEx(void* metafile, double width, double height, int32_t left, int32_t top,
                                int32_t right, int32_t bottom, int32_t inCell);
ZELRTF_EXPORT void* pltf2emf(const char* path);

// Tables.
ZELRTF_EXPORT int32_t rtf_tdef(int32_t columns, const double* widths);
ZELRTF_EXPORT int32_t rtf_tfrm(int32_t frame);
ZELRTF_EXPORT int32_t rtf_trow(void);
ZELRTF_EXPORT int32_t rtf_tend(void);
ZELRTF_EXPORT int32_t rtf_tt(const char* text);
ZELRTF_EXPORT int32_t rtf_td(const char* format, double value);
ZELRTF_EXPORT int32_t rtf_tr(const char* format, float value);
ZELRTF_EXPORT int32_t rtf_ti(const char* format, int32_t value);
ZELRTF_EXPORT int32_t rtf_tp(const char* path, int32_t deleteFile, double width, double height);

}  // extern "C"
