// Une « application » qui joue, pour les tests du son : un processus à part,
// avec son propre nom d'application, qui joue un son pur vers la sortie par
// défaut ou vers une cible donnée, jusqu'à ce qu'on le termine.
//
//   quorel-test-joueur NOM FREQUENCE [CIBLE] [salves|bruit|piece|fichier SON|source SON]
//
// Tout est calé sur la position du graphe : deux joueurs du même graphe
// jouent le même instant au même cycle.
// - salves : le son ne sonne que 50 ms toutes les 500 ms ;
// - bruit : un bruit large bande à graine fixe, par salves de 0,5 s chaque
//   seconde (une « application » dont on entend parler les autres) ;
// - piece : ce que le micro d'une pièce entend de ce bruit : le même, 100 ms
//   plus tard et 10 dB plus bas, plus un son pur à FREQUENCE de 0,6 s à 1,6 s
//   de chaque période de 2 s (la voix de l'utilisateur, seule puis en même
//   temps que l'écho).
// - fichier : le son SON (flottants mono à 48 kHz, bruts), en boucle, à sa
//   place t modulo sa durée : deux fichiers de même durée restent calés ;
// - source : le même, mais le nœud est une source (un micro qui parle), que
//   personne ne relie : à l'appelant de le relier (pw-link), et il n'est le
//   flux de lecture d'aucune application.
//
// Avec QUOREL_JOUEUR_FIN=FD, le joueur quitte la lignée de celui qui le lance
// (pour n'être pas pris pour l'un de ses enfants) : le processus lancé écrit
// le pid du joueur sur sa sortie et se termine ; le joueur part quand plus
// personne ne tient l'écriture du tube dont FD est la lecture.

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <cmath>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Mode { continu, salves, bruit, piece, fichier };

// Le bruit à l'instant t (en trames du graphe) : fonction pure de t, la même
// pour tous les joueurs.
float bruitA(std::uint64_t t) {
    std::uint64_t z = t + 0x9e3779b97f4a7c15ull * 7;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return 0.3f * (float(double(z >> 11) / double(1ull << 53)) * 2 - 1);
}

// Le bruit des autres : des salves de 0,5 s chaque seconde.
float salveDeBruit(std::int64_t t, std::uint32_t debit) {
    if (t < 0 || t % debit >= debit / 2)
        return 0;
    return bruitA(std::uint64_t(t));
}

struct Joueur {
    pw_main_loop* boucle = nullptr;
    pw_stream* flux = nullptr;
    double frequence = 440;
    Mode mode = Mode::continu;
    spa_io_position* position = nullptr;
    const std::uint32_t debit = 48000;
    std::vector<float> son;
};

// Le son d'un fichier de flottants bruts ; vide s'il ne se lit pas.
std::vector<float> lireSon(const char* chemin) {
    std::vector<float> son;
    if (FILE* f = std::fopen(chemin, "rb")) {
        float tampon[4096];
        std::size_t n = 0;
        while ((n = std::fread(tampon, sizeof(float), 4096, f)) > 0)
            son.insert(son.end(), tampon, tampon + n);
        std::fclose(f);
    }
    return son;
}

// Ce que le joueur joue à l'instant t du graphe.
float echantillon(const Joueur& j, std::uint64_t t) {
    switch (j.mode) {
        case Mode::continu:
            break;
        case Mode::salves:
            if ((t % 24000) >= 2400)
                return 0;
            break;
        case Mode::bruit:
            return salveDeBruit(std::int64_t(t), j.debit);
        case Mode::fichier:
            return j.son.empty() ? 0.0f : j.son[t % j.son.size()];
        case Mode::piece: {
            const std::uint64_t phase = t % (2 * j.debit);
            const bool voix = phase >= j.debit * 6 / 10 && phase < j.debit * 16 / 10;
            return (voix ? static_cast<float>(0.1 * std::sin(2 * M_PI * j.frequence * double(t) / j.debit)) : 0.0f) +
                   0.316f * salveDeBruit(std::int64_t(t) - std::int64_t(j.debit / 10), j.debit);
        }
    }
    return static_cast<float>(0.3 * std::sin(2 * M_PI * j.frequence * double(t) / j.debit));
}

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
        const float v = echantillon(*j, debut + i);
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
        std::fprintf(stderr, "usage : %s NOM FREQUENCE [CIBLE] [salves|bruit|piece|fichier SON|source SON]\n", argv[0]);
        return 2;
    }
    const char* fin = std::getenv("QUOREL_JOUEUR_FIN");
    const int finFd = fin ? std::atoi(fin) : -1;
    if (fin) {
        const pid_t enfant = fork();
        if (enfant < 0)
            return 1;
        if (enfant > 0) {
            std::printf("%d\n", int(enfant));
            return 0;
        }
        setsid();
        const int nul = open("/dev/null", O_WRONLY);
        if (nul >= 0) {
            dup2(nul, STDOUT_FILENO);
            close(nul);
        }
    } else {
        // Le joueur ne survit pas au test qui l'a lancé.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() == 1)
            return 0;
    }
    pw_init(&argc, &argv);
    Joueur j;
    j.frequence = std::atof(argv[2]);
    const bool source = argc > 5 && std::strcmp(argv[4], "source") == 0;
    if (argc > 5 && (source || std::strcmp(argv[4], "fichier") == 0)) {
        j.mode = Mode::fichier;
        j.son = lireSon(argv[5]);
        if (j.son.empty()) {
            std::fprintf(stderr, "%s : son illisible\n", argv[5]);
            return 1;
        }
    } else if (argc > 4) {
        j.mode = std::strcmp(argv[4], "salves") == 0  ? Mode::salves
                 : std::strcmp(argv[4], "bruit") == 0 ? Mode::bruit
                 : std::strcmp(argv[4], "piece") == 0 ? Mode::piece
                                                      : Mode::continu;
    }
    j.boucle = pw_main_loop_new(nullptr);
    for (int signal : {SIGTERM, SIGINT})
        pw_loop_add_signal(
            pw_main_loop_get_loop(j.boucle), signal,
            [](void* boucle, int) { pw_main_loop_quit(static_cast<pw_main_loop*>(boucle)); }, j.boucle);
    if (finFd >= 0)
        pw_loop_add_io(
            pw_main_loop_get_loop(j.boucle), finFd, SPA_IO_IN | SPA_IO_HUP | SPA_IO_ERR, false,
            [](void* boucle, int fd, uint32_t) {
                char c;
                if (read(fd, &c, 1) <= 0)
                    pw_main_loop_quit(static_cast<pw_main_loop*>(boucle));
            },
            j.boucle);

    pw_properties* props =
        pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Music",
                          PW_KEY_APP_NAME, argv[1], PW_KEY_NODE_NAME, argv[1], nullptr);
    if (source)
        pw_properties_set(props, PW_KEY_MEDIA_CLASS, "Audio/Source");
    else if (argc > 3 && argv[3][0] != 0 && std::strcmp(argv[3], "-") != 0)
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
