// Une « application » qui joue, pour les tests du son : un processus à part,
// avec son propre nom d'application, qui joue un son pur vers la sortie par
// défaut ou vers une cible donnée, jusqu'à ce qu'on le termine.
//
//   quorel-test-joueur NOM FREQUENCE [CIBLE] [salves]
//
// En salves, le son ne sonne que 50 ms toutes les 500 ms, calées sur la
// position du graphe : deux joueurs en salves sonnent au même instant.

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>

#include <sys/prctl.h>
#include <unistd.h>
#include <cmath>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Joueur {
    pw_main_loop* boucle = nullptr;
    pw_stream* flux = nullptr;
    spa_hook ecoute{};
    double frequence = 440;
    bool salves = false;
    spa_io_position* position = nullptr;
    const std::uint32_t debit = 48000;
};

void traiter(void* donnees) {
    auto* j = static_cast<Joueur*>(donnees);
    pw_buffer* b = pw_stream_dequeue_buffer(j->flux);
    if (!b)
        return;
    spa_data& d = b->buffer->datas[0];
    auto* sortie = static_cast<float*>(d.data);
    if (!sortie)
        return;
    const std::uint32_t stride = 2 * sizeof(float);
    std::uint32_t n = d.maxsize / stride;
    if (b->requested > 0 && b->requested < n)
        n = static_cast<std::uint32_t>(b->requested);
    const std::uint64_t debut = j->position ? j->position->clock.position : 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint64_t t = debut + i;
        float v = static_cast<float>(0.3 * std::sin(2 * M_PI * j->frequence * double(t) / j->debit));
        if (j->salves && (t % 24000) >= 2400)
            v = 0;
        sortie[2 * i] = v;
        sortie[2 * i + 1] = v;
    }
    d.chunk->offset = 0;
    d.chunk->stride = stride;
    d.chunk->size = n * stride;
    pw_stream_queue_buffer(j->flux, b);
}

void ioChange(void* donnees, uint32_t id, void* zone, uint32_t) {
    if (id == SPA_IO_Position)
        static_cast<Joueur*>(donnees)->position = static_cast<spa_io_position*>(zone);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage : %s NOM FREQUENCE [CIBLE] [salves]\n", argv[0]);
        return 2;
    }
    // Le joueur ne survit pas au test qui l'a lancé.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1)
        return 0;
    pw_init(&argc, &argv);
    Joueur j;
    j.frequence = std::atof(argv[2]);
    j.salves = argc > 4 && std::strcmp(argv[4], "salves") == 0;
    j.boucle = pw_main_loop_new(nullptr);
    for (int signal : {SIGTERM, SIGINT})
        pw_loop_add_signal(
            pw_main_loop_get_loop(j.boucle), signal,
            [](void* boucle, int) { pw_main_loop_quit(static_cast<pw_main_loop*>(boucle)); }, j.boucle);

    pw_properties* props =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Music",
                          PW_KEY_APP_NAME, argv[1], PW_KEY_NODE_NAME, argv[1], nullptr);
    if (argc > 3 && argv[3][0] != 0 && std::strcmp(argv[3], "-") != 0)
        pw_properties_set(props, PW_KEY_TARGET_OBJECT, argv[3]);
    static const pw_stream_events evenements = [] {
        pw_stream_events e{};
        e.version = PW_VERSION_STREAM_EVENTS;
        e.process = traiter;
        e.io_changed = ioChange;
        return e;
    }();
    j.flux = pw_stream_new_simple(pw_main_loop_get_loop(j.boucle), argv[1], props, &evenements, &j);

    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_F32;
    info.rate = j.debit;
    info.channels = 2;
    info.position[0] = SPA_AUDIO_CHANNEL_FL;
    info.position[1] = SPA_AUDIO_CHANNEL_FR;
    std::uint8_t memoire[1024];
    spa_pod_builder b{};
    spa_pod_builder_init(&b, memoire, sizeof memoire);
    const spa_pod* params[1] = {spa_format_audio_raw_build(&b, SPA_PARAM_EnumFormat, &info)};
    pw_stream_connect(j.flux, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                      static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                   PW_STREAM_FLAG_RT_PROCESS),
                      params, 1);
    pw_main_loop_run(j.boucle);
    pw_stream_destroy(j.flux);
    pw_main_loop_destroy(j.boucle);
    pw_deinit();
    return 0;
}
