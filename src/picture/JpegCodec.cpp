#include "picture/JpegCodec.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "graphics/Errors.h"
#include "graphics/TBitmap.h"
#include "graphics/internal/TileAccess.h"
#include "picture/CodecSupport.h"
#include "picture/Limits.h"
#include "picture/PreviewRows.h"
#include "picture/RgbRow.h"

namespace {
// Real files have a few dozen scans at most; each scan of a progressive file
// is decoded over the whole picture, so a file of thousands of tiny scans
// would take minutes.
constexpr int kMaxScans = 500;

// libjpeg reports a fatal error through error_exit, which must not return:
// it jumps back to the guarded call that reached the library. Nothing with
// a destructor lives between the two, only libjpeg's C frames.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
void stayQuiet(j_common_ptr) {}

// Runs `call` (calls into libjpeg only); false when libjpeg gave up.
template <class Call>
bool guarded(ErrorManager& err, const Call& call) {
  if (setjmp(err.jump)) return false;
  call();
  return true;
}

// The file in memory. An end of data inside the headers is an error; inside
// the pixel data it ends the picture there, as an end-of-image marker would.
// The decoder reads a little ahead, so reaching the end is not yet a cut:
// the data is cut short once the decoder finds it needs bits past the end.
struct Source {
  jpeg_source_mgr pub;
  bool inHeaders = true;
  bool endedInHeaders = false;
  bool reachedEnd = false;
  bool cutShort = false;
};

// The file's length up to the last marker segment it holds whole. A file cut
// inside a segment between two scans (tables, a scan header) ends before
// that segment, so the decoder meets the end where pixel data may end, not
// a segment whose tail it would take for the next marker.
std::size_t wholeSegments(const std::uint8_t* data, std::size_t size) {
  std::size_t p = 2;
  while (p < size) {
    if (data[p] != 0xFF) return size;  // not a marker: the decoder judges
    while (p + 1 < size && data[p + 1] == 0xFF) ++p;  // fill bytes
    if (p + 1 >= size) return p;
    const std::uint8_t code = data[p + 1];
    if (code == 0xD8 || code == 0xD9 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {
      p += 2;
      continue;
    }
    if (p + 4 > size) return p;
    const std::size_t end = p + 2 + ((std::size_t{data[p + 2]} << 8) | data[p + 3]);
    if (end > size) return p;
    p = end;
    if (code != 0xDA) continue;
    // The scan's coded data runs up to the next marker that is neither a
    // stuffed 0xFF 0x00 nor a restart marker.
    for (;;) {
      const void* ff = std::memchr(data + p, 0xFF, size - p);
      if (!ff) return size;
      p = static_cast<std::size_t>(static_cast<const std::uint8_t*>(ff) - data);
      if (p + 1 >= size) return p;
      const std::uint8_t next = data[p + 1];
      if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF) break;
      p += next == 0xFF ? 1 : 2;
    }
  }
  return size;
}

// Warnings go unshown; the one that the coded data ended early marks the cut.
void noteWarning(j_common_ptr cinfo, int level) {
  if (level >= 0 || cinfo->err->msg_code != JWRN_HIT_MARKER || !cinfo->is_decompressor) return;
  auto* src = reinterpret_cast<Source*>(reinterpret_cast<j_decompress_ptr>(cinfo)->src);
  if (src->reachedEnd) src->cutShort = true;
}

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

boolean fillInput(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<Source*>(cinfo->src);
  if (src->inHeaders) {
    src->endedInHeaders = true;
    ERREXIT(cinfo, JERR_INPUT_EOF);
  }
  src->reachedEnd = true;
  src->pub.next_input_byte = kEndOfImage;
  src->pub.bytes_in_buffer = 2;
  return TRUE;
}

void skipInput(j_decompress_ptr cinfo, long count) {
  auto* src = reinterpret_cast<Source*>(cinfo->src);
  while (count > 0 && static_cast<std::size_t>(count) > src->pub.bytes_in_buffer) {
    count -= static_cast<long>(src->pub.bytes_in_buffer);
    fillInput(cinfo);
  }
  if (count > 0) {
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

void noOp(j_decompress_ptr) {}

void limitScans(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) ERREXIT(cinfo, JERR_NOT_COMPILED);
}

// The EXIF orientation (1 to 8) of a file whose APP1 markers were kept; 1
// when there is none or it is not one of the eight.
int exifOrientation(j_decompress_ptr cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next) {
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || std::memcmp(m->data, "Exif\0\0", 6) != 0) continue;
    ExifData* exif = exif_data_new();
    if (!exif) return 1;
    // Read as it stands: the tags are not put right to the standard's letter.
    exif_data_unset_option(exif, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(exif, m->data, m->data_length);
    int orientation = 1;
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2) {
      const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
      if (value >= 1 && value <= 8) orientation = value;
    }
    exif_data_unref(exif);
    return orientation;
  }
  return 1;
}

// One decoding of a file: libjpeg's state, and each step it takes guarded,
// throwing the program's error when the library gives up.
class Decoder {
 public:
  Decoder(const std::uint8_t* data, std::size_t size) {
    cinfo_.err = jpeg_std_error(&err_.pub);
    err_.pub.error_exit = jumpOut;
    err_.pub.output_message = stayQuiet;
    err_.pub.emit_message = noteWarning;
    if (!guarded(err_, [this] { jpeg_create_decompress(&cinfo_); })) throw EGraphicsError(kJpegNotValid);
    created_ = true;
    src_.pub.next_input_byte = data;
    src_.pub.bytes_in_buffer = wholeSegments(data, size);
    src_.pub.init_source = noOp;
    src_.pub.fill_input_buffer = fillInput;
    src_.pub.skip_input_data = skipInput;
    src_.pub.resync_to_restart = jpeg_resync_to_restart;
    src_.pub.term_source = noOp;
    cinfo_.src = &src_.pub;
    progress_.progress_monitor = limitScans;
    cinfo_.progress = &progress_;
  }
  ~Decoder() {
    if (created_) jpeg_destroy_decompress(&cinfo_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Reads the headers up to the first scan, keeping the EXIF marker, and
  // settles the colours the rows come in.
  void readHeader() {
    check(guarded(err_, [this] {
      jpeg_save_markers(&cinfo_, JPEG_APP0 + 1, 0xFFFF);
      jpeg_read_header(&cinfo_, TRUE);
    }));
    src_.inHeaders = false;
    orientation_ = exifOrientation(&cinfo_);
    switch (cinfo_.jpeg_color_space) {
      case JCS_GRAYSCALE:
        cinfo_.out_color_space = JCS_GRAYSCALE;
        break;
      case JCS_CMYK:
      case JCS_YCCK:
        cinfo_.out_color_space = JCS_CMYK;
        break;
      default:
        cinfo_.out_color_space = JCS_EXT_BGR;
        break;
    }
  }
  bool grey() const { return cinfo_.out_color_space == JCS_GRAYSCALE; }
  int orientation() const { return orientation_; }
  bool transposed() const { return orientation_ >= 5; }
  int width() const { return static_cast<int>(cinfo_.image_width); }
  int height() const { return static_cast<int>(cinfo_.image_height); }
  // The size of the picture as it is shown, after the orientation.
  int shownWidth() const { return transposed() ? height() : width(); }
  int shownHeight() const { return transposed() ? width() : height(); }
  jpeg_decompress_struct& info() { return cinfo_; }

  void start() { check(guarded(err_, [this] { jpeg_start_decompress(&cinfo_); })); }
  // The same for a decode at 1/8 of the size, which uses each block's DC
  // coefficient alone: a progressive file sends those first, in its first
  // scans, so its reading stops once every component has them.
  void startAtOneEighth() {
    if (!jpeg_has_multiple_scans(&cinfo_)) return start();
    cinfo_.buffered_image = TRUE;
    check(guarded(err_, [this] {
      jpeg_start_decompress(&cinfo_);
      for (;;) {
        const int read = jpeg_consume_input(&cinfo_);
        if (read == JPEG_REACHED_EOI || read == JPEG_SUSPENDED) break;
        if (cinfo_.input_scan_number > kMaxScans) ERREXIT(&cinfo_, JERR_NOT_COMPILED);
        if (read == JPEG_SCAN_COMPLETED && haveDc()) break;
      }
      jpeg_start_output(&cinfo_, cinfo_.input_scan_number);
    }));
  }
  int outputWidth() const { return static_cast<int>(cinfo_.output_width); }
  int outputHeight() const { return static_cast<int>(cinfo_.output_height); }
  int nextRow() const { return static_cast<int>(cinfo_.output_scanline); }
  // Bytes of an output row as libjpeg gives it.
  std::size_t rowBytes() const { return static_cast<std::size_t>(cinfo_.output_width) * cinfo_.out_color_components; }

  // Up to `count` rows into `rows`; 0 when the data was cut short in them
  // (they are then not the picture's), or at the end.
  int readRows(JSAMPARRAY rows, int count) {
    const bool wasCut = dataMissing();
    JDIMENSION got = 0;
    check(guarded(err_, [&] { got = jpeg_read_scanlines(&cinfo_, rows, static_cast<JDIMENSION>(count)); }));
    // A progressive file is read whole before its first row, so a cut there
    // has already left what the scans that came give: keep those rows.
    if (!wasCut && dataMissing() && !jpeg_has_multiple_scans(&cinfo_)) return 0;
    return static_cast<int>(got);
  }

  // CMYK rows to B, G, R in place. Adobe's files store the inks inverted
  // (the APP14 marker says so), others as they are.
  void cmykToBgr(std::uint8_t* row) const {
    const bool inverted = cinfo_.saw_Adobe_marker;
    const int width = outputWidth();
    for (int x = 0; x < width; ++x) {
      int c = row[4 * x], m = row[4 * x + 1], y = row[4 * x + 2], k = row[4 * x + 3];
      if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
      }
      row[3 * x] = static_cast<std::uint8_t>((y * k + 127) / 255);
      row[3 * x + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
      row[3 * x + 2] = static_cast<std::uint8_t>((c * k + 127) / 255);
    }
  }
  bool cmyk() const { return cinfo_.out_color_space == JCS_CMYK; }

 private:
  bool haveDc() const {
    for (int c = 0; c < cinfo_.num_components; ++c) {
      if (cinfo_.coef_bits[c][0] < 0) return false;
    }
    return true;
  }

  // Whether the coded data ran out before the rows decoded so far. The
  // arithmetic decoder warns of nothing; it reads only a few bytes ahead,
  // so reaching the end before the last row of blocks is the cut. (A file
  // without its end-of-image marker reaches the end in its last row.)
  bool dataMissing() const {
    return src_.cutShort ||
           (cinfo_.arith_code && src_.reachedEnd && cinfo_.input_iMCU_row < cinfo_.total_iMCU_rows);
  }

  void check(bool ok) const {
    if (!ok) throw EGraphicsError(src_.endedInHeaders ? kStreamReadError : kJpegNotValid);
  }

  jpeg_decompress_struct cinfo_{};
  ErrorManager err_{};
  Source src_{};
  jpeg_progress_mgr progress_{};
  bool created_ = false;
  int orientation_ = 1;
};

// Puts the rows of the picture as it is stored into a bitmap as the EXIF
// orientation shows it: mirrored, turned, or both. Rows come in bands from
// the top; a turned picture's band becomes a band of columns.
class OrientedWriter {
 public:
  OrientedWriter(TBitmap& bitmap, int orientation, int width, int height, int bytesPerPixel)
      : bitmap_(bitmap), orientation_(orientation), width_(width), height_(height), bpp_(bytesPerPixel) {}

  // Rows y0 .. y0 + count - 1 of the stored picture, `stride` bytes apart.
  void band(int y0, int count, const std::uint8_t* rows, std::size_t stride) {
    const bool mirror = orientation_ == 2 || orientation_ == 3 || orientation_ == 7 || orientation_ == 8;
    const bool flip = orientation_ == 3 || orientation_ == 4 || orientation_ == 6 || orientation_ == 7;
    if (orientation_ < 5) {
      for (int i = 0; i < count; ++i) {
        const std::uint8_t* row = rows + i * stride;
        if (mirror) row = reversed(row, width_);
        bitmap_.WriteRow(flip ? height_ - 1 - (y0 + i) : y0 + i, row);
      }
      return;
    }
    // Turned: stored column x is shown row x (from the bottom when
    // mirrored), and the band's rows lie side by side in it (from the right
    // when flipped).
    span_.resize(static_cast<std::size_t>(count) * bpp_);
    const int x0 = flip ? height_ - y0 - count : y0;
    tiles::Writer out(bitmap_);
    for (int x = 0; x < width_; ++x) {
      for (int i = 0; i < count; ++i) {
        const int at = flip ? count - 1 - i : i;
        std::memcpy(&span_[static_cast<std::size_t>(at) * bpp_], rows + i * stride + static_cast<std::size_t>(x) * bpp_,
                    static_cast<std::size_t>(bpp_));
      }
      const int y = mirror ? width_ - 1 - x : x;
      for (const tiles::Piece piece : tiles::pieces(x0, x0 + count)) {
        std::memcpy(out.rowForWrite(piece.tile, y) + static_cast<std::size_t>(piece.from()) * bpp_,
                    &span_[static_cast<std::size_t>(piece.x0 - x0) * bpp_],
                    static_cast<std::size_t>(piece.x1 - piece.x0) * bpp_);
      }
    }
  }

 private:
  const std::uint8_t* reversed(const std::uint8_t* row, int count) {
    span_.resize(static_cast<std::size_t>(count) * bpp_);
    for (int x = 0; x < count; ++x) {
      std::memcpy(&span_[static_cast<std::size_t>(count - 1 - x) * bpp_], row + static_cast<std::size_t>(x) * bpp_,
                  static_cast<std::size_t>(bpp_));
    }
    return span_.data();
  }

  TBitmap& bitmap_;
  int orientation_, width_, height_, bpp_;
  std::vector<std::uint8_t> span_;
};

// Rows of output in bands of one tile's height: a turned picture's band
// fills whole tile columns.
constexpr int kBandRows = TBitmap::kTile;

// Decodes every row of a started decoder band by band into `sink`, as
// B, G, R (or grey) bytes; rows the file does not supply are white.
template <class Sink>
void decodeRows(Decoder& dec, const Sink& sink) {
  const int height = dec.outputHeight();
  const std::size_t stride = dec.rowBytes();
  std::vector<std::uint8_t> band(stride * kBandRows);
  std::vector<JSAMPROW> rows(kBandRows);
  for (int i = 0; i < kBandRows; ++i) rows[static_cast<std::size_t>(i)] = band.data() + i * stride;
  const std::size_t shownStride = dec.cmyk() ? stride / 4 * 3 : stride;
  bool cut = false;
  for (int y0 = 0; y0 < height;) {
    int filled = 0;
    const int want = std::min(kBandRows, height - y0);
    while (!cut && filled < want) {
      const int got = dec.readRows(rows.data() + filled, want - filled);
      if (got == 0) cut = true;
      filled += got;
    }
    if (cut) std::memset(band.data() + filled * stride, 0xFF, (want - filled) * stride);
    if (dec.cmyk()) {
      for (int i = 0; i < filled; ++i) {
        dec.cmykToBgr(band.data() + i * stride);
        std::memmove(band.data() + i * shownStride, band.data() + i * stride, shownStride);
      }
      // The white rows after a cut, in the rows' new places.
      if (filled < want) std::memset(band.data() + filled * shownStride, 0xFF, (want - filled) * shownStride);
    }
    sink(y0, want, band.data(), shownStride);
    y0 += want;
  }
}
}  // namespace

void readJpeg(const std::uint8_t* data, std::size_t size, TBitmap& out) { readJpegRows(data, size, out, {}); }

void readJpegRows(const std::uint8_t* data, std::size_t size, TBitmap& out, const RowsRead& rowsRead) {
  codec::checkSignature(data, size, "\xFF\xD8\xFF", kJpegNotValid);
  Decoder dec(data, size);
  dec.readHeader();
  const int bpp = dec.grey() ? 8 : 24;
  requireBitmapFits(dec.shownWidth(), dec.shownHeight(), bpp);
  dec.start();
  TBitmap bmp;
  bmp.SetFormat(bpp, dec.grey() ? codec::greyTable() : std::vector<std::uint32_t>{});
  bmp.SetSize(dec.shownWidth(), dec.shownHeight());
  // Stored rows are shown rows where the picture is neither turned nor
  // upside down (mirroring keeps each row where it is). While they are
  // reported, each band's pages are put in place as it comes, so that the
  // first rows are not kept waiting for the whole picture's.
  bool reporting = rowsRead && dec.orientation() <= 2;
  bmp.SeparateTiles(reporting ? TBitmap::Pages::AsWritten : TBitmap::Pages::Now);
  OrientedWriter writer(bmp, dec.orientation(), dec.width(), dec.height(), bpp / 8);
  decodeRows(dec, [&](int y0, int count, const std::uint8_t* rows, std::size_t stride) {
    if (reporting) bmp.PlacePages(y0, y0 + count);
    writer.band(y0, count, rows, stride);
    if (reporting && !rowsRead(bmp, y0 + count)) {
      reporting = false;
      bmp.PlacePages(y0 + count, bmp.Height());
    }
  });
  out.Assign(bmp);
}

void readJpegPreview(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, TBitmap& out,
                     int& fullWidth, int& fullHeight) {
  codec::checkSignature(data, size, "\xFF\xD8\xFF", kJpegNotValid);
  Decoder dec(data, size);
  dec.readHeader();
  // A picture that would not open shows no preview either.
  requireBitmapFits(dec.shownWidth(), dec.shownHeight(), dec.grey() ? 8 : 24);
  const PreviewRows::Size shown = PreviewRows::fitWithin(dec.shownWidth(), dec.shownHeight(), maxWidth, maxHeight);
  // The same size as the picture is stored.
  const PreviewRows::Size stored = dec.transposed() ? PreviewRows::Size{shown.height, shown.width} : shown;
  int eighths = 1;
  const auto covers = [&](int n) {
    return (static_cast<std::int64_t>(dec.width()) * n + 7) / 8 >= stored.width &&
           (static_cast<std::int64_t>(dec.height()) * n + 7) / 8 >= stored.height;
  };
  while (eighths < 8 && !covers(eighths)) ++eighths;
  jpeg_decompress_struct& info = dec.info();
  info.scale_num = static_cast<unsigned>(eighths);
  info.scale_denom = 8;
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  // No guessing of the coefficients a progressive file has not yet sent:
  // its first scans hold all a preview needs.
  info.do_block_smoothing = FALSE;
  if (eighths == 1) {
    dec.startAtOneEighth();
  } else {
    dec.start();
  }

  // Rows come from the top as stored; the reduced picture is turned after.
  PreviewRows reduction(dec.outputWidth(), dec.outputHeight(), stored, {.bgr = true});
  std::vector<std::uint8_t> bgr;
  decodeRows(dec, [&](int y0, int count, const std::uint8_t* rows, std::size_t stride) {
    for (int i = 0; i < count; ++i) {
      if (!reduction.wants(y0 + i)) continue;
      const std::uint8_t* row = rows + i * stride;
      if (dec.grey()) {
        bgr.resize(3 * stride);
        for (std::size_t x = 0; x < stride; ++x) bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = row[x];
        row = bgr.data();
      }
      reduction.add(y0 + i, row, 0, 1, dec.outputWidth());
    }
  });
  TBitmap bmp(shown.width, shown.height, 24);
  bmp.SeparateTiles();
  OrientedWriter writer(bmp, dec.orientation(), reduction.width(), reduction.height(), 3);
  const std::size_t stride = 3 * static_cast<std::size_t>(reduction.width());
  reduction.finish([&writer, stride](int y, const std::uint8_t* row) { writer.band(y, 1, row, stride); });
  fullWidth = dec.shownWidth();
  fullHeight = dec.shownHeight();
  out.Assign(bmp);
}

namespace {
// The compressed bytes go to the sink in pieces of 64 KiB; a sink that
// throws stops the encoder.
struct Destination {
  jpeg_destination_mgr pub;
  codec::GuardedSink* sink = nullptr;
  std::vector<JOCTET> buffer;
};

void initDestination(j_compress_ptr cinfo) {
  auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
  dst->pub.next_output_byte = dst->buffer.data();
  dst->pub.free_in_buffer = dst->buffer.size();
}

bool flush(j_compress_ptr cinfo, std::size_t bytes) {
  auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
  return dst->sink->put(dst->buffer.data(), bytes);
}

boolean emptyOutput(j_compress_ptr cinfo) {
  if (!flush(cinfo, reinterpret_cast<Destination*>(cinfo->dest)->buffer.size())) ERREXIT(cinfo, JERR_FILE_WRITE);
  initDestination(cinfo);
  return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
  auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
  if (!flush(cinfo, dst->buffer.size() - dst->pub.free_in_buffer)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// libjpeg's compressor, destroyed however the write ends.
struct Encoder {
  jpeg_compress_struct cinfo{};
  ErrorManager err{};
  bool created = false;
  ~Encoder() {
    if (created) jpeg_destroy_compress(&cinfo);
  }
};
}  // namespace

void writeJpeg(const TBitmap& bitmap, const ByteSink& sink) {
  if (bitmap.Empty()) return;
  const bool grey = codec::greyPaletteOnly(bitmap);
  Encoder enc;
  codec::GuardedSink output(sink);
  Destination dst;
  dst.sink = &output;
  dst.buffer.resize(std::size_t{1} << 16);
  dst.pub.init_destination = initDestination;
  dst.pub.empty_output_buffer = emptyOutput;
  dst.pub.term_destination = termDestination;
  enc.cinfo.err = jpeg_std_error(&enc.err.pub);
  enc.err.pub.error_exit = jumpOut;
  enc.err.pub.output_message = stayQuiet;
  const auto fail = [&output]() { output.fail(); };
  if (!guarded(enc.err, [&enc] { jpeg_create_compress(&enc.cinfo); })) fail();
  enc.created = true;
  jpeg_compress_struct& c = enc.cinfo;
  c.dest = &dst.pub;
  c.image_width = static_cast<JDIMENSION>(bitmap.Width());
  c.image_height = static_cast<JDIMENSION>(bitmap.Height());
  c.input_components = grey ? 1 : 3;
  c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  const bool ready = guarded(enc.err, [&c] {
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, kJpegQuality, TRUE);
    // Colour at full resolution: a one-pixel coloured line keeps its colour.
    for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    c.dct_method = JDCT_ISLOW;
    c.optimize_coding = TRUE;
    jpeg_start_compress(&c, TRUE);
  });
  if (!ready) fail();
  std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(bitmap.Width()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    toRgbRow(bitmap, y, rgb.data());
    if (grey) {
      for (int x = 0; x < bitmap.Width(); ++x) rgb[static_cast<std::size_t>(x)] = rgb[3 * static_cast<std::size_t>(x)];
    }
    JSAMPROW row = rgb.data();
    if (!guarded(enc.err, [&c, &row] { jpeg_write_scanlines(&c, &row, 1); })) fail();
  }
  if (!guarded(enc.err, [&c] { jpeg_finish_compress(&c); })) fail();
}
