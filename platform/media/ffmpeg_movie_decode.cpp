// The movie module's decoder on FFmpeg. The demuxer is read packet by packet, only as
// far as the picture due now and a little sound ahead need; pictures wait
// decoded (not converted) in a short queue and only the one shown is
// converted. Sound is resampled to the mixer's format into a queue guarded
// by its own lock, which the mixer drains. Decoding runs on one thread per
// codec so a run gives the same pictures every time.
#include "platform/media/movie_decode.h"
#include "platform/media/movie_module.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// What a game ships movies in; nothing that fetches other files or URLs.
const char* const AllowedFormats = "avi,mpeg,mpegts,mpegvideo,m4v,asf,mov,mp4,m4a,3gp,3g2,mj2,ogg,matroska,webm";
const int SoundRate = 44100;
const size_t MaxPictures = 24;
// Sound is decoded this far ahead of the picture due now.
const int64_t SoundAheadMs = 400;
// A queue the mixer does not drain keeps only the latest two seconds.
const size_t MaxSoundFrames = 2 * SoundRate;
// Packets in a row that give neither picture nor sound before the stream
// counts as ended (a damaged file must not keep the player reading).
const int MaxFruitlessPackets = 20000;
const int IoBufferSize = 32768;

struct Picture {
  AVFrame* frame;
  int64_t ms;
  int64_t endMs;
  uint64_t seq;
};

}  // namespace

struct MovieDecoder {
  // The source, kept to open it again on a rewind.
  std::string path;
  const uint8_t* mem = nullptr;
  size_t memSize = 0, memPos = 0;

  AVFormatContext* fmt = nullptr;
  AVIOContext* io = nullptr;
  int video = -1, audio = -1;
  AVCodecContext* vdec = nullptr;
  AVCodecContext* adec = nullptr;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  // The sound form the resampler was made for.
  int soundFormat = -1, soundRate = 0, soundChannels = 0;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int width = 0, height = 0;
  int64_t videoStart = 0;  // the picture stream's first time, in its units
  int64_t frameMs = 40;    // one picture's length when the stream does not say

  std::deque<Picture> pictures;
  uint64_t nextSeq = 1, shownSeq = 0;
  bool eof = false;
  int fruitless = 0;
  int64_t videoEndMs = 0;
  int64_t soundFrames = 0;  // decoded since the start

  std::mutex soundLock;
  std::deque<int16_t> sound;  // interleaved stereo
  std::vector<uint8_t> convert;
};

namespace {

void Close(MovieDecoder* d);

int ReadMemory(void* opaque, uint8_t* buf, int size) {
  MovieDecoder* d = (MovieDecoder*)opaque;
  size_t left = d->memSize - d->memPos;
  if (left == 0) return AVERROR_EOF;
  size_t n = std::min(left, (size_t)size);
  memcpy(buf, d->mem + d->memPos, n);
  d->memPos += n;
  return (int)n;
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
  MovieDecoder* d = (MovieDecoder*)opaque;
  int64_t base;
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return (int64_t)d->memSize;
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = (int64_t)d->memPos; break;
    case SEEK_END: base = (int64_t)d->memSize; break;
    default: return -1;
  }
  if (offset > (int64_t)d->memSize || offset < -base) return -1;
  int64_t to = base + offset;
  if (to < 0 || to > (int64_t)d->memSize) return -1;
  d->memPos = (size_t)to;
  return to;
}

void FreePictures(MovieDecoder* d) {
  for (Picture& p : d->pictures) av_frame_free(&p.frame);
  d->pictures.clear();
}

void CloseSource(MovieDecoder* d) {
  FreePictures(d);
  avcodec_free_context(&d->vdec);
  avcodec_free_context(&d->adec);
  sws_freeContext(d->sws);
  d->sws = nullptr;
  swr_free(&d->swr);
  av_packet_free(&d->packet);
  av_frame_free(&d->frame);
  if (d->fmt) avformat_close_input(&d->fmt);
  if (d->io) {
    av_freep(&d->io->buffer);
    avio_context_free(&d->io);
  }
  d->video = d->audio = -1;
  d->eof = false;
  d->fruitless = 0;
  d->videoEndMs = 0;
  d->soundFrames = 0;
  std::lock_guard<std::mutex> lock(d->soundLock);
  d->sound.clear();
}

AVCodecContext* OpenCodec(AVStream* s) {
  const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  c->thread_count = 1;
  if (avcodec_parameters_to_context(c, s->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
    avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}

bool OpenSound(MovieDecoder* d) {
  AVStream* s = d->fmt->streams[d->audio];
  d->adec = OpenCodec(s);
  if (!d->adec) return false;
  AVChannelLayout in{};
  if (d->adec->ch_layout.nb_channels > 0 && d->adec->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_copy(&in, &d->adec->ch_layout);
  else
    av_channel_layout_default(&in, std::max(1, d->adec->ch_layout.nb_channels));
  AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
  bool ok = d->adec->sample_rate > 0 && d->adec->sample_rate <= 384000 &&
            swr_alloc_set_opts2(&d->swr, &out, AV_SAMPLE_FMT_S16, SoundRate, &in, d->adec->sample_fmt,
                                d->adec->sample_rate, 0, nullptr) >= 0 &&
            swr_init(d->swr) >= 0;
  d->soundFormat = d->adec->sample_fmt;
  d->soundRate = d->adec->sample_rate;
  d->soundChannels = in.nb_channels;
  av_channel_layout_uninit(&in);
  if (!ok) {
    swr_free(&d->swr);
    avcodec_free_context(&d->adec);
  }
  return ok;
}

void PushSound(MovieDecoder* d, const AVFrame* f) {
  // A stream may change its sound midway; a frame in another form than the
  // resampler was made for would be read as that form, so it is left out.
  if (f && (f->format != d->soundFormat || f->sample_rate != d->soundRate ||
            f->ch_layout.nb_channels != d->soundChannels))
    return;
  int outMax = swr_get_out_samples(d->swr, f ? f->nb_samples : 0);
  if (outMax <= 0) return;
  d->convert.resize((size_t)outMax * 4);
  uint8_t* out[1] = {d->convert.data()};
  int got = f ? swr_convert(d->swr, out, outMax, (const uint8_t**)f->extended_data, f->nb_samples)
              : swr_convert(d->swr, out, outMax, nullptr, 0);
  if (got <= 0) return;
  d->soundFrames += got;
  const int16_t* s = (const int16_t*)d->convert.data();
  std::lock_guard<std::mutex> lock(d->soundLock);
  d->sound.insert(d->sound.end(), s, s + (size_t)got * 2);
  if (d->sound.size() > MaxSoundFrames * 2) d->sound.erase(d->sound.begin(), d->sound.end() - MaxSoundFrames * 2);
}

int64_t SoundEndMs(const MovieDecoder* d) { return d->soundFrames * 1000 / SoundRate; }

void TakePictures(MovieDecoder* d, bool* fruit) {
  AVStream* s = d->fmt->streams[d->video];
  while (avcodec_receive_frame(d->vdec, d->frame) >= 0) {
    if (d->frame->width != d->width || d->frame->height != d->height) {
      // A picture of another size than the stream declared is left out.
      av_frame_unref(d->frame);
      continue;
    }
    int64_t ts = d->frame->best_effort_timestamp;
    int64_t ms;
    if (ts == AV_NOPTS_VALUE) {
      ms = d->pictures.empty() ? d->videoEndMs : d->pictures.back().endMs;
    } else {
      ms = av_rescale_q(ts - d->videoStart, s->time_base, AVRational{1, 1000});
    }
    ms = std::max<int64_t>(ms, 0);
    int64_t len = d->frame->pkt_duration > 0 ? av_rescale_q(d->frame->pkt_duration, s->time_base, AVRational{1, 1000})
                                         : d->frameMs;
    len = std::clamp<int64_t>(len, 1, 10000);
    // Pictures come in presentation order; one that goes back is left out.
    if (!d->pictures.empty() && ms < d->pictures.back().ms) {
      av_frame_unref(d->frame);
      continue;
    }
    AVFrame* keep = av_frame_clone(d->frame);
    av_frame_unref(d->frame);
    if (!keep) continue;
    d->pictures.push_back(Picture{keep, ms, ms + len, d->nextSeq++});
    d->videoEndMs = std::max(d->videoEndMs, ms + len);
    *fruit = true;
  }
}

void TakeSound(MovieDecoder* d, bool* fruit) {
  while (avcodec_receive_frame(d->adec, d->frame) >= 0) {
    PushSound(d, d->frame);
    av_frame_unref(d->frame);
    *fruit = true;
  }
}

// Reads one packet and decodes it; at the end drains both decoders.
void ReadOne(MovieDecoder* d) {
  if (d->eof) return;
  bool fruit = false;
  int r = av_read_frame(d->fmt, d->packet);
  if (r < 0 || d->fruitless >= MaxFruitlessPackets) {
    d->eof = true;
    avcodec_send_packet(d->vdec, nullptr);
    TakePictures(d, &fruit);
    if (d->adec) {
      avcodec_send_packet(d->adec, nullptr);
      TakeSound(d, &fruit);
      PushSound(d, nullptr);
    }
    return;
  }
  if (d->packet->stream_index == d->video) {
    if (avcodec_send_packet(d->vdec, d->packet) >= 0) TakePictures(d, &fruit);
  } else if (d->adec && d->packet->stream_index == d->audio) {
    if (avcodec_send_packet(d->adec, d->packet) >= 0) TakeSound(d, &fruit);
  }
  av_packet_unref(d->packet);
  d->fruitless = fruit ? 0 : d->fruitless + 1;
}

bool OpenSource(MovieDecoder* d) {
  d->fmt = avformat_alloc_context();
  if (!d->fmt) return false;
  d->fmt->format_whitelist = av_strdup(AllowedFormats);
  AVDictionary* options = nullptr;
  int r;
  if (d->mem) {
    d->memPos = 0;
    uint8_t* buffer = (uint8_t*)av_malloc(IoBufferSize);
    d->io = buffer ? avio_alloc_context(buffer, IoBufferSize, 0, d, ReadMemory, nullptr, SeekMemory) : nullptr;
    if (!d->io) {
      av_free(buffer);
      avformat_free_context(d->fmt);
      d->fmt = nullptr;
      return false;
    }
    d->fmt->pb = d->io;
    d->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    r = avformat_open_input(&d->fmt, nullptr, nullptr, nullptr);
  } else {
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    r = avformat_open_input(&d->fmt, ("file:" + d->path).c_str(), nullptr, &options);
    av_dict_free(&options);
  }
  if (r < 0) return false;  // avformat_open_input freed the context
  if (avformat_find_stream_info(d->fmt, nullptr) < 0) return false;
  d->video = av_find_best_stream(d->fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (d->video < 0) return false;
  AVStream* vs = d->fmt->streams[d->video];
  d->width = vs->codecpar->width;
  d->height = vs->codecpar->height;
  if (d->width < 1 || d->height < 1 || d->width > MovieMaxSide || d->height > MovieMaxSide) return false;
  d->vdec = OpenCodec(vs);
  if (!d->vdec) return false;
  d->videoStart = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
  AVRational rate = av_guess_frame_rate(d->fmt, vs, nullptr);
  if (rate.num > 0 && rate.den > 0) d->frameMs = std::clamp<int64_t>(av_rescale(1000, rate.den, rate.num), 1, 1000);
  d->audio = av_find_best_stream(d->fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (d->audio >= 0 && !OpenSound(d)) d->audio = -1;
  d->packet = av_packet_alloc();
  d->frame = av_frame_alloc();
  if (!d->packet || !d->frame) return false;
  // Playable only with a first picture.
  while (d->pictures.empty() && !d->eof) ReadOne(d);
  return !d->pictures.empty();
}

MovieDecoder* Open(MovieDecoder* d) {
  av_log_set_level(AV_LOG_QUIET);
  if (OpenSource(d)) return d;
  Close(d);
  return nullptr;
}

MovieDecoder* OpenFile(const char* hostPath) {
  MovieDecoder* d = new MovieDecoder;
  d->path = hostPath;
  return Open(d);
}

MovieDecoder* OpenMemory(const uint8_t* data, size_t size) {
  if (!data || size == 0) return nullptr;
  MovieDecoder* d = new MovieDecoder;
  d->mem = data;
  d->memSize = size;
  return Open(d);
}

void Close(MovieDecoder* d) {
  if (!d) return;
  CloseSource(d);
  delete d;
}

int Width(const MovieDecoder* d) { return d ? d->width : 0; }
int Height(const MovieDecoder* d) { return d ? d->height : 0; }
bool HasSound(const MovieDecoder* d) { return d && d->adec; }

bool Rewind(MovieDecoder* d) {
  if (!d) return false;
  int w = d->width, h = d->height;
  CloseSource(d);
  d->shownSeq = 0;
  // The same file must give pictures of the same size as before.
  return OpenSource(d) && d->width == w && d->height == h;
}

bool PictureAt(MovieDecoder* d, int64_t ms, uint8_t* bits, int stride) {
  if (!d || !d->fmt) return false;
  for (;;) {
    bool more;
    if (d->eof || d->pictures.size() >= MaxPictures) {
      more = false;
    } else if (d->pictures.empty() || d->pictures.back().ms <= ms) {
      more = true;
    } else {
      more = d->adec && SoundEndMs(d) < ms + SoundAheadMs;
    }
    if (!more) break;
    ReadOne(d);
  }
  while (d->pictures.size() >= 2 && d->pictures[1].ms <= ms) {
    av_frame_free(&d->pictures.front().frame);
    d->pictures.pop_front();
  }
  if (d->pictures.empty()) return false;
  Picture& p = d->pictures.front();
  if (p.seq == d->shownSeq || (d->shownSeq != 0 && p.ms > ms)) return false;
  d->sws = sws_getCachedContext(d->sws, d->width, d->height, (AVPixelFormat)p.frame->format, d->width, d->height,
                                AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
  if (!d->sws) return false;
  uint8_t* dst[4] = {bits, nullptr, nullptr, nullptr};
  int lines[4] = {stride, 0, 0, 0};
  if (sws_scale(d->sws, p.frame->data, p.frame->linesize, 0, d->height, dst, lines) != d->height) return false;
  d->shownSeq = p.seq;
  return true;
}

bool Ended(MovieDecoder* d, int64_t ms) {
  if (!d || !d->fmt) return true;
  return d->eof && d->pictures.size() <= 1 && ms >= d->videoEndMs && ms >= SoundEndMs(d);
}

int64_t NextDue(const MovieDecoder* d, int64_t ms) {
  if (!d || !d->fmt) return -1;
  if (d->pictures.size() >= 2) return d->pictures[1].ms;
  if (d->eof) return std::max({d->videoEndMs, SoundEndMs(d), ms});
  return -1;
}

int TakeQueuedSound(MovieDecoder* d, int16_t* out, int frames) {
  if (!d || frames <= 0) return 0;
  std::lock_guard<std::mutex> lock(d->soundLock);
  size_t n = std::min(d->sound.size() / 2, (size_t)frames);
  std::copy_n(d->sound.begin(), n * 2, out);
  d->sound.erase(d->sound.begin(), d->sound.begin() + (ptrdiff_t)n * 2);
  return (int)n;
}

size_t SoundQueued(MovieDecoder* d) {
  if (!d) return 0;
  std::lock_guard<std::mutex> lock(d->soundLock);
  return d->sound.size() / 2;
}

}  // namespace

extern "C" const MovieModuleEntries* TarviMovieModuleEntries() {
  static const MovieModuleEntries entries = {OpenFile, OpenMemory, Close,     Width,   Height,    HasSound,
                                             Rewind,   PictureAt,  Ended,     NextDue, TakeQueuedSound, SoundQueued};
  return &entries;
}
