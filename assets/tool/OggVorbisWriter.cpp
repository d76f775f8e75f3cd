/*
 * Compresses one channel of float samples into an Ogg Vorbis stream held in memory. Samples go to
 * the encoder in chunks; finished blocks pass through bitrate management as packets, and the Ogg
 * stream packs these into pages appended to the result. The three header packets go first, and a
 * zero-length write ends the input so that the encoder gives up its last blocks.
 */
#include "OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace
{
void appendPage(QByteArray &out, const ogg_page &page)
{
    out.append(reinterpret_cast<const char *>(page.header), int(page.header_len));
    out.append(reinterpret_cast<const char *>(page.body), int(page.body_len));
}
}

QByteArray OggVorbisWriter::encode(const std::vector<float> &samples, int sampleRate, float quality)
{
    QByteArray out;
    vorbis_info info;
    vorbis_info_init(&info);
    // A rate or quality the encoder refuses yields an empty array, which is how a caller can tell
    // failure.
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, quality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "korvelin_asset_tool");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4b6f7276); // fixed serial: identical files on every build

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing closes the header pages early, because Vorbis requires audio to begin on a fresh
    // page.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    const size_t chunk = 1024;
    size_t done = 0;
    bool finished = false;
    while (!finished)
    {
        // 2500 samples go in as 1024, 1024 and 452, then n is 0; empty input gets there on the
        // first pass.
        const size_t n = std::min(chunk, samples.size() - done);
        if (n == 0)
        {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
        }
        else
        {
            float **buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                buffer[0][i] = std::clamp(samples[done + i], -1.0f, 1.0f);
            vorbis_analysis_wrote(&dsp, int(n));
            done += n;
        }
        // A chunk may complete no block or several, so drain until none is ready.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    appendPage(out, page);
                    if (ogg_page_eos(&page))
                        finished = true;
                }
            }
        }
        if (n == 0)
            finished = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);

    // Cleared in reverse order of setup, since the block refers to dsp and dsp to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
