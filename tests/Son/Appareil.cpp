// Un « appareil » pour les tests du son : un nœud de classe Audio/Sink ou
// Audio/Source à un port, qui annonce sur ce port la latence donnée, avec des
// propriétés en plus, jusqu'à ce qu'on le termine.
//
//   quorel-test-appareil NOM CLASSE LATENCE_MS [CLE=VALEUR]...

#include <pipewire/filter.h>
#include <pipewire/pipewire.h>
#include <spa/param/latency-utils.h>
#include <spa/pod/builder.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage : %s NOM CLASSE LATENCE_MS [CLE=VALEUR]...\n", argv[0]);
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1)
        return 0;
    pw_init(&argc, &argv);
    pw_main_loop* boucle = pw_main_loop_new(nullptr);
    for (int signal : {SIGTERM, SIGINT})
        pw_loop_add_signal(
            pw_main_loop_get_loop(boucle), signal,
            [](void* b, int) { pw_main_loop_quit(static_cast<pw_main_loop*>(b)); }, boucle);

    const bool source = std::strcmp(argv[2], "Audio/Source") == 0;
    pw_properties* props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CLASS, argv[2], PW_KEY_NODE_NAME,
                                             argv[1], PW_KEY_NODE_DESCRIPTION, argv[1], nullptr);
    for (int i = 4; i < argc; ++i) {
        const char* egal = std::strchr(argv[i], '=');
        if (egal)
            pw_properties_set(props, std::string(argv[i], std::size_t(egal - argv[i])).c_str(), egal + 1);
    }
    static const pw_filter_events evenements = [] {
        pw_filter_events e{};
        e.version = PW_VERSION_FILTER_EVENTS;
        return e;
    }();
    pw_filter* filtre = pw_filter_new_simple(pw_main_loop_get_loop(boucle), argv[1], props, &evenements, nullptr);

    // Un port de capture annonce ce qui le sépare de la source ; un port de lecture, de la sortie.
    spa_latency_info latence = SPA_LATENCY_INFO(source ? SPA_DIRECTION_INPUT : SPA_DIRECTION_OUTPUT);
    latence.min_ns = latence.max_ns = std::int64_t(std::atof(argv[3]) * 1e6);
    std::uint8_t memoire[512];
    spa_pod_builder b{};
    spa_pod_builder_init(&b, memoire, sizeof memoire);
    const spa_pod* params[1] = {spa_latency_build(&b, SPA_PARAM_Latency, &latence)};
    pw_filter_add_port(filtre, source ? PW_DIRECTION_OUTPUT : PW_DIRECTION_INPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS, 0,
                       pw_properties_new(PW_KEY_FORMAT_DSP, "32 bit float mono audio", PW_KEY_PORT_NAME,
                                         source ? "capture_MONO" : "playback_MONO", PW_KEY_AUDIO_CHANNEL, "MONO",
                                         nullptr),
                       params, 1);
    pw_filter_connect(filtre, PW_FILTER_FLAG_CUSTOM_LATENCY, nullptr, 0);
    pw_main_loop_run(boucle);
    pw_filter_destroy(filtre);
    pw_main_loop_destroy(boucle);
    pw_deinit();
    return 0;
}
