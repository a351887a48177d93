/*
 * Drives the encoder's C API in one pass from interleaved floats to the bytes of a whole Ogg file
 * in memory. The path is libraries, function pointers, encoder state, three header packets, then
 * the audio: samples become blocks, blocks become packets, packets become pages, and page bytes
 * are appended to the result. The state structs build on one another, so they are set up in order
 * from info to stream and cleared in the reverse order.
 */
#pragma once
// Test helper: encodes samples as Ogg Vorbis through the system's libvorbisenc / libogg, loaded at
// run time (no headers are installed). Empty result when the libraries are not there.
#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace engine::test {

inline std::vector<uint8_t> EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate) {
    // libogg goes first and RTLD_GLOBAL exposes its symbols, because the two Vorbis libraries
    // loaded after it build on it.
    void* ogg = dlopen("libogg.so.0", RTLD_NOW | RTLD_GLOBAL);
    void* vorbis = dlopen("libvorbis.so.0", RTLD_NOW | RTLD_GLOBAL);
    void* enc = dlopen("libvorbisenc.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!ogg || !vorbis || !enc) return {};

    // Public, stable layouts of the two structs the encoder hands back; the rest stay opaque.
    struct OggPage {
        unsigned char* header;
        long headerLen;
        unsigned char* body;
        long bodyLen;
    };
    // libogg reads and writes these fields directly, so their order and types must match its
    // ogg_packet.
    struct OggPacket {
        unsigned char* packet;
        long bytes, bos, eos;
        int64_t granulepos, packetno;
    };
    using Fn = void*;
    auto sym = [](void* lib, const char* name) { return dlsym(lib, name); };
    auto infoInit = reinterpret_cast<void (*)(void*)>(sym(vorbis, "vorbis_info_init"));
    auto encodeInit = reinterpret_cast<int (*)(void*, long, long, float)>(sym(enc, "vorbis_encode_init_vbr"));
    auto commentInit = reinterpret_cast<void (*)(void*)>(sym(vorbis, "vorbis_comment_init"));
    auto analysisInit = reinterpret_cast<int (*)(void*, void*)>(sym(vorbis, "vorbis_analysis_init"));
    auto blockInit = reinterpret_cast<int (*)(void*, void*)>(sym(vorbis, "vorbis_block_init"));
    auto headerOut = reinterpret_cast<int (*)(void*, void*, OggPacket*, OggPacket*, OggPacket*)>(
        sym(vorbis, "vorbis_analysis_headerout"));
    auto buffer = reinterpret_cast<float** (*)(void*, int)>(sym(vorbis, "vorbis_analysis_buffer"));
    auto wrote = reinterpret_cast<int (*)(void*, int)>(sym(vorbis, "vorbis_analysis_wrote"));
    auto blockOut = reinterpret_cast<int (*)(void*, void*)>(sym(vorbis, "vorbis_analysis_blockout"));
    auto analysis = reinterpret_cast<int (*)(void*, OggPacket*)>(sym(vorbis, "vorbis_analysis"));
    auto addBlock = reinterpret_cast<int (*)(void*)>(sym(vorbis, "vorbis_bitrate_addblock"));
    auto flushPacket = reinterpret_cast<int (*)(void*, OggPacket*)>(sym(vorbis, "vorbis_bitrate_flushpacket"));
    auto streamInit = reinterpret_cast<int (*)(void*, int)>(sym(ogg, "ogg_stream_init"));
    auto packetIn = reinterpret_cast<int (*)(void*, OggPacket*)>(sym(ogg, "ogg_stream_packetin"));
    auto pageOut = reinterpret_cast<int (*)(void*, OggPage*)>(sym(ogg, "ogg_stream_pageout"));
    auto flush = reinterpret_cast<int (*)(void*, OggPage*)>(sym(ogg, "ogg_stream_flush"));
    auto streamClear = reinterpret_cast<int (*)(void*)>(sym(ogg, "ogg_stream_clear"));
    auto blockClear = reinterpret_cast<int (*)(void*)>(sym(vorbis, "vorbis_block_clear"));
    auto dspClear = reinterpret_cast<void (*)(void*)>(sym(vorbis, "vorbis_dsp_clear"));
    auto commentClear = reinterpret_cast<void (*)(void*)>(sym(vorbis, "vorbis_comment_clear"));
    auto infoClear = reinterpret_cast<void (*)(void*)>(sym(vorbis, "vorbis_info_clear"));
    Fn all[] = {reinterpret_cast<Fn>(infoInit),    reinterpret_cast<Fn>(encodeInit), reinterpret_cast<Fn>(flush),
                reinterpret_cast<Fn>(flushPacket), reinterpret_cast<Fn>(headerOut),  reinterpret_cast<Fn>(infoClear)};
    for (Fn f : all)
        if (!f) return {};

    // Generous zeroed blocks for the opaque encoder state structs.
    constexpr std::size_t BLOCK = 1 << 16;
    std::unique_ptr<uint8_t[]> vi(new uint8_t[BLOCK]()), vc(new uint8_t[BLOCK]()), vd(new uint8_t[BLOCK]()),
        vb(new uint8_t[BLOCK]()), os(new uint8_t[BLOCK]());
    std::vector<uint8_t> out;
    // A page only points into memory owned by the stream, so its header and body are copied out
    // before the next page call can reuse it.
    auto put = [&out](const OggPage& p) {
        out.insert(out.end(), p.header, p.header + p.headerLen);
        out.insert(out.end(), p.body, p.body + p.bodyLen);
    };
    infoInit(vi.get());
    // Quality 0.5 on the VBR scale; a nonzero return means libvorbis has no mode for this setup,
    // and the result is empty.
    if (encodeInit(vi.get(), channels, rate, 0.5f) != 0) return {};
    commentInit(vc.get());
    analysisInit(vd.get(), vi.get());
    blockInit(vd.get(), vb.get());
    streamInit(os.get(), 1234);
    OggPacket h1{}, h2{}, h3{};
    headerOut(vd.get(), vc.get(), &h1, &h2, &h3);
    packetIn(os.get(), &h1);
    packetIn(os.get(), &h2);
    packetIn(os.get(), &h3);
    // Flushing forces out pages that are not yet full, so the audio starts on a fresh page after
    // the headers, as the Vorbis mapping for Ogg requires.
    OggPage page{};
    while (flush(os.get(), &page)) put(page);

    const int frames = static_cast<int>(interleaved.size() / channels);
    // libvorbis wants one array per channel, so the samples are split up: in stereo, frame 2 of
    // channel 1 comes from index 2 * 2 + 1 = 5.
    float** dst = buffer(vd.get(), frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) dst[c][i] = interleaved[static_cast<std::size_t>(i) * channels + c];
    wrote(vd.get(), frames);
    // A count of zero marks the end of the input; without it the encoder would hold back the last
    // samples and no packet would carry the end-of-stream flag.
    wrote(vd.get(), 0);
    OggPacket packet{};
    while (blockOut(vd.get(), vb.get()) == 1) {
        // The packet pointer is null because the bitrate manager hands out the packets, through
        // addBlock and flushPacket.
        analysis(vb.get(), nullptr);
        addBlock(vb.get());
        while (flushPacket(vd.get(), &packet)) {
            packetIn(os.get(), &packet);
            while (pageOut(os.get(), &page)) put(page);
        }
    }
    while (flush(os.get(), &page)) put(page);
    streamClear(os.get());
    blockClear(vb.get());
    dspClear(vd.get());
    commentClear(vc.get());
    infoClear(vi.get());
    return out;
}

}  // namespace engine::test
