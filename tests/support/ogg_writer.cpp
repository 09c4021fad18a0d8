// Ogg Vorbis fixture encoder (see ogg_writer.h).
#include "tests/support/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <cstdlib>
#include <cstring>

// The page points into the stream's own buffers, which later calls reuse, so its bytes are copied
// at once.
static void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int channels, long rate) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Variable bit rate at quality 0.5; a channel count or rate the encoder refuses gives an empty
  // result.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // A fixed serial number, so it does not vary between runs.
  ogg_stream_init(&os, 12345);
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  // Flushing after the three header packets makes the sound start on a new page, as Vorbis in Ogg
  // requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) Append(out, page);

  long frames = (long)samples.size() / channels;
  long done = 0;
  bool eos = false;
  while (!eos) {
    // 2500 frames go in as 1024, 1024 and 452; the next chunk is 0 and ends the input.
    long chunk = frames - done < 1024 ? frames - done : 1024;
    if (chunk > 0) {
      float** buf = vorbis_analysis_buffer(&vd, (int)chunk);
      // Splits the interleaved samples into one array a channel and scales them, so -32768 becomes
      // -1.0.
      for (long i = 0; i < chunk; i++)
        for (int c = 0; c < channels; c++) buf[c][i] = samples[(size_t)(done + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, (int)chunk);
      done += chunk;
    } else {
      // Writing 0 frames declares the end of the input, which lets the encoder finish its last
      // blocks and mark the final packet.
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &page)) {
          Append(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    // Packets too few to fill a page are still waiting in the stream; they are forced out here,
    // and the loop ends whether or not an end page was seen.
    if (chunk == 0 && !eos) {
      while (ogg_stream_flush(&os, &page)) {
        Append(out, page);
        if (ogg_page_eos(&page)) eos = true;
      }
      break;
    }
  }
  // The info is cleared last because the encoder state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}
