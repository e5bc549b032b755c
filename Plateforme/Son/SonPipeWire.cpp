// Comment cela marche.
//
// Une boucle PipeWire à nous (pw_thread_loop, fil « quorel-son ») tient la
// connexion et un miroir du registre : nœuds, ports, liens, clients,
// périphériques et les métadonnées « default » (appareils par défaut) et
// « settings » (débit et quantum du graphe). Toute modification du miroir
// programme une publication, regroupée en une seule par tour de boucle :
// l'état est recalculé (EtatSon), rangé sous un mutex pour les autres fils, et
// les événements qui mènent de l'ancien au nouveau sont relayés aux écouteurs.
//
// Appareils : les nœuds Audio/Source, Audio/Sink, Audio/Duplex ; leur uid est
// node.name. Processus : les nœuds Stream/*/Audio rangés par le pid du client
// qui les a créés (pipewire.sec.pid, donné par le noyau à la connexion).
//
// Micro : un pw_stream d'entrée relié par la politique de session à l'appareil
// choisi (target.object = son numéro de série, sans reconnexion ailleurs), en
// flottants entrelacés au débit et au nombre de canaux de l'appareil.
//
// Son des autres : un pw_filter à nous, deux ports d'entrée FL et FR, que la
// politique de session ignore. Nous créons nous-mêmes les liens depuis les
// ports de sortie de chaque flux de lecture dans la portée ; PipeWire mélange
// les liens qui arrivent sur un même port. À chaque changement du miroir
// (nouveau flux, nouveau port, flux parti) et à chaque changement de portée,
// les liens sont recalculés : la portée change sur place, sans recréer le flux.
//
// Les rappels temps réel (RT_PROCESS) ne font que décrire le cycle et appeler
// le rappel de captation : ni allocation, ni verrou, ni journal.

#include "SonPipeWire.h"

#include "ParametresPipeWire.h"
#include "TableProcessus.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>

#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>
#include <spa/debug/types.h>
#include <spa/param/audio/format-utils.h>
#include <spa/param/audio/type-info.h>
#include <spa/param/props.h>
#include <spa/param/route.h>
#include <spa/pod/builder.h>
#include <spa/pod/iter.h>
#include <spa/utils/result.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

Q_LOGGING_CATEGORY(lcSon, "fr.quorel.assistant.son")

namespace Plateforme {

namespace {

using Proprietes = std::map<std::string, std::string>;

// Copies the strings, since PipeWire only lends the dictionary for the time of the callback. A
// null dictionary gives an empty map, and an entry lacking its key or value is skipped.
Proprietes lireDict(const spa_dict* dict) {
    Proprietes p;
    if (!dict)
        return p;
    for (uint32_t i = 0; i < dict->n_items; ++i)
        if (dict->items[i].key && dict->items[i].value)
            p[dict->items[i].key] = dict->items[i].value;
    return p;
}

std::string valeur(const Proprietes& p, const char* cle) {
    // An absent key and an empty value give the same empty string; the callers treat both as
    // absent.
    auto it = p.find(cle);
    return it == p.end() ? std::string() : it->second;
}

std::uint32_t entier(const Proprietes& p, const char* cle, std::uint32_t defaut = SPA_ID_INVALID) {
    // The whole text has to be a number: "42" gives 42, while "42x" or a missing key gives the
    // default. SPA_ID_INVALID is the id of no object, so a lookup made with it in the tables finds
    // nothing.
    const std::string v = valeur(p, cle);
    if (v.empty())
        return defaut;
    char* fin = nullptr;
    const unsigned long n = std::strtoul(v.c_str(), &fin, 10);
    return (fin && *fin == 0) ? static_cast<std::uint32_t>(n) : defaut;
}

bool vrai(const Proprietes& p, const char* cle) {
    const std::string v = valeur(p, cle);
    return v == "true" || v == "1";
}

bool commencePar(const std::string& s, const char* debut) {
    // Looking backwards from position 0 tests the start of the string alone. "Audio/Source" thus
    // also accepts "Audio/Source/Virtual".
    return s.rfind(debut, 0) == 0;
}

QString texte(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Le nom d'un appareil dans une valeur de métadonnée {"name": "…"}.
std::optional<QString> nomDansJson(const std::string& json) {
    const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!doc.isObject())
        return std::nullopt;
    const QString nom = doc.object().value(QStringLiteral("name")).toString();
    if (nom.isEmpty())
        return std::nullopt;
    return nom;
}

struct Noeud {
    // Two sets of properties: those of the registry announcement, present at once, and those of
    // the info event, which arrive after the binding and are fuller.
    Proprietes global;
    Proprietes infos;
    pw_proxy* proxy = nullptr;
    // PipeWire links this hook into the proxy's list by address. The node can therefore not be
    // moved or copied once bound; a std::map keeps its elements in place.
    spa_hook ecouteNoeud{};
    pw_node_state etat = PW_NODE_STATE_CREATING;
    std::optional<bool> coupe;
    std::optional<float> volume;
    std::optional<ParametresPipeWire::Latence> traitement;  // latence propre annoncée

    std::string prop(const char* cle) const {
        // The info event wins; the announcement serves until it arrives, or when it gives an empty
        // value.
        auto v = valeur(infos, cle);
        return v.empty() ? valeur(global, cle) : v;
    }
};

struct Objet {  // client ou périphérique
    Proprietes global;
    Proprietes infos;
    std::map<std::pair<bool, int>, ParametresPipeWire::Route> routes;  // (sortie, appareil de la carte) → route
    pw_proxy* proxy = nullptr;
    spa_hook ecoute{};

    std::string prop(const char* cle) const {
        auto v = valeur(infos, cle);
        return v.empty() ? valeur(global, cle) : v;
    }
};

struct Port {
    std::uint32_t noeud = SPA_ID_INVALID;
    bool sortie = false;
    bool surveillance = false;
    std::string canal;
    // Rank of the port within its node. It orders the channels of a micro, and decides between
    // left and right when canal says neither.
    std::uint32_t numero = 0;
    // Les ports des appareils sont suivis pour la latence qu'ils annoncent :
    // vers la source pour un port de capture, vers la sortie pour un port de lecture.
    pw_proxy* proxy = nullptr;
    spa_hook ecoute{};
    std::optional<ParametresPipeWire::Latence> latence;
};

struct Lien {
    // Global ids, as in the registry. construire only needs the nodes, to tell which devices a
    // stream is linked to.
    std::uint32_t noeudSortie = SPA_ID_INVALID, portSortie = SPA_ID_INVALID;
    std::uint32_t noeudEntree = SPA_ID_INVALID, portEntree = SPA_ID_INVALID;
};

struct Metadonnee {
    // Either "default" or "settings": global() keeps no other metadata, and the name decides which
    // table the values go to.
    std::string nom;
    pw_proxy* proxy = nullptr;
    spa_hook ecoute{};
};

}  // namespace

class CaptureEuxPW;
class CaptureMicroPW;

struct SonPipeWire::Interne {
    pw_thread_loop* boucle = nullptr;
    pw_context* contexte = nullptr;
    pw_core* coeur = nullptr;
    pw_registry* registre = nullptr;
    spa_hook ecouteCoeur{};
    spa_hook ecouteRegistre{};
    spa_source* publication = nullptr;
    // True from the request until publier starts. Requests made meanwhile merge into that one.
    bool publicationDue = false;
    int seqAttendue = -1;
    // The last round trip answered by the server. Waiters compare it with the number that
    // pw_core_sync gave them.
    int seqRecue = -1;
    int refus = 0;  // réponses du serveur pour manque de droits
    bool connecte = false;

    // The mirror, from here to processusConnus, is read and written on the loop thread or under
    // the loop's lock. The published state has a mutex of its own, so that reading it does not
    // wait for the loop.
    std::map<std::uint32_t, Noeud> noeuds;
    std::map<std::uint32_t, Objet> clients;
    std::map<std::uint32_t, Objet> peripheriques;
    std::map<std::uint32_t, Port> ports;
    std::map<std::uint32_t, Lien> liens;
    std::map<std::uint32_t, Metadonnee> metadonnees;
    std::map<std::string, std::string> defauts;                           // clé de « default » → valeur
    std::map<std::string, std::string> reglages;                          // clé de « settings » → valeur
    // Spares a read of the process table at each publication. construire drops a pid as soon as it
    // has no stream left.
    std::map<std::int32_t, std::pair<QString, QString>> processusConnus;  // pid → (exécutable, id de bureau)

    // Not owned: a capture enters these sets in its construire and leaves them in oublier.
    std::set<CaptureEuxPW*> captures;
    std::set<CaptureMicroPW*> micros;

    // Reconnexion : le serveur perdu, on réessaie toutes les demi-secondes ;
    // les cœurs perdus restent jusqu'à la fin, les flux qu'ils portent aussi.
    std::string serveur;
    spa_source* minuterie = nullptr;
    spa_source* relance = nullptr;  // nouvelle passe de liaison après un lien refusé
    std::vector<pw_core*> coeursPerdus;
    // 0 at rest, 1 while waiting for the first round trip after a reconnection, 2 for the second.
    // seqRedemarrage is the number being waited for.
    int etapeRedemarrage = 0;
    int seqRedemarrage = -1;
    // Makes publier go through even when the new state equals the old one, so that the restart is
    // announced.
    bool annoncerRedemarrage = false;
    // Grows at each pass of publier, even one that changes nothing: synchroniser waits for it to
    // move.
    std::uint64_t publications = 0;

    mutable std::mutex verrouEtat;
    std::shared_ptr<const EtatSon> etat = std::make_shared<EtatSon>();

    // Les écouteurs, partagés avec les abonnements qui peuvent survivre à la couche.
    struct Ecouteurs {
        // Recursive, so that a listener can subscribe, or drop its own subscription, from inside
        // its callback.
        std::recursive_mutex verrou;
        std::map<std::uint64_t, Ecouteur> table;
        std::uint64_t suivant = 1;
    };
    std::shared_ptr<Ecouteurs> ecouteurs = std::make_shared<Ecouteurs>();

    // --- sur le fil de la boucle ---
    void programmerPublication() {
        // Only wakes the loop; publier runs later on the loop's thread. The event does not exist
        // until the constructor has created it, hence the null test.
        if (!publicationDue && publication) {
            publicationDue = true;
            pw_loop_signal_event(pw_thread_loop_get_loop(boucle), publication);
        }
    }
    void publier();
    bool connecter();
    void perdre();
    void reessayer(bool oui);
    void reconcilierLiens();
    double debitGraphe() const;
    std::optional<std::int64_t> quantum() const;
    EtatSon construire();
    void oublierTout();
};

// ---------------------------------------------------------------------------
// Ce que les deux captures partagent : un flux du serveur (pw_stream pour le
// micro, pw_filter pour le son des autres) créé inactif, dont la création
// attend la réponse du serveur, mis en marche, arrêté et détruit sous le
// verrou de la boucle. Un serveur perdu rend le flux mort pour toujours.

template <typename Interface>
class CapturePW : public Interface {
public:
    FormatCapture format() const override {
        // The rate can change while the stream lives, when publier calls changerFormat on the loop
        // thread, so the copy is made under the lock.
        pw_thread_loop_lock(d_->boucle);
        const FormatCapture f = format_;
        pw_thread_loop_unlock(d_->boucle);
        return f;
    }

    bool demarrer() override { return activer(true); }
    bool arreter() override { return activer(false); }

    bool enMarche() const override {
        pw_thread_loop_lock(d_->boucle);
        const bool oui = enMarche_;
        pw_thread_loop_unlock(d_->boucle);
        return oui;
    }

    std::uint32_t objet() const override {
        pw_thread_loop_lock(d_->boucle);
        const std::uint32_t n = noeud();
        pw_thread_loop_unlock(d_->boucle);
        // No node yet, or a dead stream, is reported as 0.
        return n == SPA_ID_INVALID ? 0 : n;
    }

    bool detruire() override {
        // Makes a second call harmless, and lets a capture outlive SonPipeWire: that destructor
        // destroys the streams first, and the capture's own destructor then stops here without
        // touching d_, which no longer exists.
        if (!flux_ && !filtre_)
            return true;
        pw_thread_loop_lock(d_->boucle);
        // Out of the tables first, so that publier no longer reaches this capture. For the eux
        // capture this also undoes the links before the filter they lead to.
        oublier();
        // Without its listener, the stream can no longer report a change of state to an object
        // that is being taken apart.
        spa_hook_remove(&ecoute_);
        // Synchrone : au retour, le rappel temps réel ne peut plus tourner.
        if (flux_)
            pw_stream_destroy(flux_);
        if (filtre_)
            pw_filter_destroy(filtre_);
        flux_ = nullptr;
        filtre_ = nullptr;
        enMarche_ = false;
        pw_thread_loop_unlock(d_->boucle);
        return true;
    }

    // Sur le fil de la boucle, quand le serveur est perdu.
    void perdre() {
        // The stream is not destroyed here: detruire does that later, and the lost core it hangs
        // on is kept in coeursPerdus until then. Nothing sets perdu_ back, so a new capture has to
        // be opened after a reconnection.
        perdu_ = true;
        enMarche_ = false;
        quandPerdu();
    }

protected:
    CapturePW(SonPipeWire::Interne* d, RappelCapture rappel) : d_(d), rappel_(rappel) {}

    // Sous le verrou, juste après la connexion du flux : attend que le
    // serveur ait répondu à sa création. Un manque de droits est un refus ;
    // un flux en erreur pour une autre raison, un échec.
    ErreurSon attendreLaReponse(int refusAvant) {
        // The server answers in order: once this round trip is back, the reply to the connection
        // sent just before it has been handled. Waiting releases the lock, without which the loop
        // thread could not receive anything.
        const int seq = pw_core_sync(d_->coeur, PW_ID_CORE, 0);
        timespec limite{};
        // Two seconds for the whole wait, however often it is woken. Past that, the state of the
        // stream decides: a slow server does not by itself make the opening fail.
        pw_thread_loop_get_time(d_->boucle, &limite, 2000 * SPA_NSEC_PER_MSEC);
        while (d_->connecte && d_->seqRecue < seq && d_->refus == refusAvant)
            if (pw_thread_loop_timed_wait_full(d_->boucle, &limite) != 0)
                break;
        // The loss of the server is tested first, since it explains the other symptoms: perdre has
        // already marked the stream dead.
        if (!d_->connecte)
            return ErreurSon::serveurAbsent;
        if (d_->refus != refusAvant)
            return ErreurSon::refus;
        const bool enErreur = flux_ ? pw_stream_get_state(flux_, nullptr) == PW_STREAM_STATE_ERROR
                                    : filtre_ && pw_filter_get_state(filtre_, nullptr) == PW_FILTER_STATE_ERROR;
        return enErreur ? ErreurSon::echec : ErreurSon::aucune;
    }

    // Retire la capture des tables de la couche (sous le verrou).
    virtual void oublier() = 0;
    virtual void quandPerdu() {}

    // Sur le fil temps réel, avant de livrer un bloc : quand le graphe a
    // sauté des cycles pour nous (surcharge), les trames perdues sont livrées
    // en silence à leur place, pour que la voie reste continue comme le flux
    // qu'elle suit (ParametresPipeWire::tramesSautees : pas au-delà de
    // 0,2 s). `plans` tampons de `canaux` canaux chacun.
    void comblerLesCyclesPerdus(double echantillon, std::uint64_t hote, std::uint32_t plans,
                                std::uint32_t canaux) noexcept {
        // activer raises the flag on another thread and the first block consumes it here.
        // prochain_ itself stays with the real-time thread and needs no lock.
        if (repartir_.exchange(false, std::memory_order_acq_rel))
            prochain_ = -1;
        const double debit = format_.debit > 0 ? format_.debit : 48000;
        const std::int64_t total = prochain_ < 0 ? 0 : ParametresPipeWire::tramesSautees(prochain_, echantillon, debit);
        if (total > 0) {
            // Silence is cut to fit the 1024 zeros: 512 frames at a time for two interleaved
            // channels, 1024 for separate mono buffers. A gap of 1200 interleaved stereo frames
            // goes out as 512, 512 and 176.
            const std::int64_t parBloc = std::int64_t(std::size(silence_)) / std::max<std::uint32_t>(canaux, 1);
            std::int64_t fait = 0;
            while (fait < total) {
                const std::int64_t n = std::min(parBloc, total - fait);
                TamponAudio tampons[2];
                // The buffers all point to the same zeros. There are at most two: one for the
                // micro, two for eux.
                for (std::uint32_t i = 0; i < plans && i < 2; ++i)
                    tampons[i] = TamponAudio{canaux, std::uint32_t(n * canaux * 4), silence_};
                BlocCapture bloc;
                bloc.tampons = ListeTampons{std::min<std::uint32_t>(plans, 2), tampons};
                bloc.trames = n;
                // Positions follow on from the last block delivered, and times are counted back
                // from the block about to come. With 480 frames missing at 48000, the first silent
                // block is dated 10 ms before it.
                bloc.echantillon = prochain_ + double(fait);
                bloc.hote = hote - std::uint64_t(double(total - fait) * 1e9 / debit);
                rappel_(bloc);
                fait += n;
            }
        }
    }
    // Sur le fil temps réel, après la livraison d'un bloc.
    void livre(double echantillon, std::int64_t trames) noexcept { prochain_ = echantillon + double(trames); }

    std::uint32_t noeud() const {
        // Ids belong to one server: after a restart the same number can name a quite different
        // object.
        if (perdu_)
            return SPA_ID_INVALID;
        if (flux_)
            return pw_stream_get_node_id(flux_);
        return filtre_ ? pw_filter_get_node_id(filtre_) : SPA_ID_INVALID;
    }

    // Not owned. SonPipeWire's destructor destroys the streams still open before Interne goes
    // away.
    SonPipeWire::Interne* d_;
    RappelCapture rappel_;
    FormatCapture format_;
    pw_stream* flux_ = nullptr;
    pw_filter* filtre_ = nullptr;
    spa_hook ecoute_{};
    bool enMarche_ = false;
    bool perdu_ = false;

private:
    // Shared by the captures and read only. Filling a gap thus needs no allocation on the
    // real-time thread.
    static inline const float silence_[1024] = {};
    // Negative as long as no block has been delivered since the last start.
    double prochain_ = -1;                   // la position attendue du prochain bloc (fil temps réel)
    std::atomic<bool> repartir_{true};       // une mise en marche : rien à combler avant le premier bloc

    bool activer(bool oui) {
        pw_thread_loop_lock(d_->boucle);
        // Raised before the stream is set going: otherwise the first block after a pause could be
        // compared with the position before it, and the pause taken for lost cycles.
        if (oui)
            repartir_.store(true, std::memory_order_release);
        // Stays an error if the stream is lost or destroyed. enMarche_ moves only when PipeWire
        // accepts, so a refused start leaves it as it was.
        int r = -EIO;
        if (!perdu_ && flux_)
            r = pw_stream_set_active(flux_, oui);
        else if (!perdu_ && filtre_)
            r = pw_filter_set_active(filtre_, oui);
        if (r >= 0)
            enMarche_ = oui;
        pw_thread_loop_unlock(d_->boucle);
        return r >= 0;
    }
};

// ---------------------------------------------------------------------------
// Le flux des autres : un filtre à deux ports d'entrée et les liens qu'on y tire.

// Un lien que nous avons demandé. Refusé, en erreur ou défait par le serveur,
// il est marqué mort et une nouvelle passe de liaison est programmée.
struct LienTire {
    SonPipeWire::Interne* d;
    pw_proxy* proxy;
    spa_hook ecouteProxy{};
    spa_hook ecouteLien{};
    bool mort = false;

    LienTire(SonPipeWire::Interne* interne, pw_proxy* p) : d(interne), proxy(p) {
        // PipeWire keeps a pointer to this table instead of copying it, so the table has to
        // outlive the listeners. Being static, one serves all the links.
        static const pw_proxy_events evenementsProxy = [] {
            pw_proxy_events e{};
            e.version = PW_VERSION_PROXY_EVENTS;
            // The callback only marks the link. Deleting it here would destroy the proxy in the
            // middle of its own event; reconcilier does so on a later pass.
            e.removed = [](void* donnees) { static_cast<LienTire*>(donnees)->mourir(); };
            e.error = [](void* donnees, int, int, const char*) { static_cast<LienTire*>(donnees)->mourir(); };
            return e;
        }();
        static const pw_link_events evenementsLien = [] {
            pw_link_events e{};
            e.version = PW_VERSION_LINK_EVENTS;
            e.info = [](void* donnees, const pw_link_info* info) {
                if (info && info->state == PW_LINK_STATE_ERROR)
                    static_cast<LienTire*>(donnees)->mourir();
            };
            return e;
        }();
        pw_proxy_add_listener(proxy, &ecouteProxy, &evenementsProxy, this);
        pw_proxy_add_object_listener(proxy, &ecouteLien, &evenementsLien, this);
    }
    ~LienTire() {
        // Listeners go first: destroying the proxy must not call back an object that is
        // disappearing.
        spa_hook_remove(&ecouteProxy);
        spa_hook_remove(&ecouteLien);
        pw_proxy_destroy(proxy);
    }
    void mourir();
};

class CaptureEuxPW final : public CapturePW<CaptureEux> {
public:
    // PipeWire allocates this for each port, and the pointer to it is also the handle of the port
    // that pw_filter_get_dsp_buffer expects.
    struct PortFiltre {
        CaptureEuxPW* capture;
        int canal;
    };

    CaptureEuxPW(SonPipeWire::Interne* d, PorteeSon portee, RappelCapture rappel)
        : CapturePW(d, rappel), portee_(std::move(portee)) {}

    // Called here and not in CapturePW's destructor, because detruire goes through oublier, which
    // is pure there: this class must still be whole.
    ~CaptureEuxPW() override { detruire(); }

    // Sous le verrou.
    ErreurSon construire() {
        // The early returns below undo nothing: the caller drops the capture, and its destructor
        // removes whatever had been created.
        static const pw_filter_events evenements = [] {
            pw_filter_events e{};
            e.version = PW_VERSION_FILTER_EVENTS;
            e.process = [](void* donnees, spa_io_position* position) {
                static_cast<CaptureEuxPW*>(donnees)->traiter(position);
            };
            e.state_changed = [](void* donnees, pw_filter_state, pw_filter_state etat, const char* erreur) {
                auto* c = static_cast<CaptureEuxPW*>(donnees);
                if (etat == PW_FILTER_STATE_ERROR)
                    qCWarning(lcSon) << "eux : flux en erreur" << (erreur ? erreur : "");
                // The filter has a node on the server from this state on. reconcilier does nothing
                // without the id, and the publication requested just below brings it its first
                // chance to pull links.
                if (!c->perdu_ && (etat == PW_FILTER_STATE_PAUSED || etat == PW_FILTER_STATE_STREAMING))
                    c->noeudConnu_ = pw_filter_get_node_id(c->filtre_);
                c->d_->programmerPublication();
            };
            return e;
        }();
        // "Always process" keeps the cycles coming with no link at all: when no stream in the
        // scope is playing, blocks still arrive, and the time line stays continuous.
        pw_properties* props =
            pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_NODE_NAME,
                              "quorel-captation-eux", PW_KEY_NODE_DESCRIPTION, "Quorel captation", PW_KEY_NODE_ALWAYS_PROCESS,
                              "true", nullptr);
        // pw_filter_new takes ownership of props, so they are not freed here, even on failure.
        filtre_ = pw_filter_new(d_->coeur, "quorel-captation-eux", props);
        if (!filtre_)
            return ErreurSon::echec;
        pw_filter_add_listener(filtre_, &ecoute_, &evenements, this);
        const char* canaux[2] = {"FL", "FR"};
        for (int i = 0; i < 2; ++i) {
            pw_properties* pp =
                pw_properties_new(PW_KEY_FORMAT_DSP, "32 bit float mono audio", PW_KEY_PORT_NAME,
                                  i == 0 ? "input_FL" : "input_FR", PW_KEY_AUDIO_CHANNEL, canaux[i], nullptr);
            auto* port = static_cast<PortFiltre*>(pw_filter_add_port(
                filtre_, PW_DIRECTION_INPUT, PW_FILTER_PORT_FLAG_MAP_BUFFERS, sizeof(PortFiltre), pp, nullptr, 0));
            if (!port)
                return ErreurSon::echec;
            port->capture = this;
            port->canal = i;
            ports_[i] = port;
        }
        // A filter works at the rate of the graph with no conversion, so the format is not a
        // choice: that rate, and two channels.
        format_ = FormatCapture{d_->debitGraphe(), 2};
        // Registered before the connection: if the server is lost during the wait, perdre has to
        // find this capture.
        d_->captures.insert(this);
        const int refusAvant = d_->refus;
        // Inactive, so the callback does not run before demarrer. RT_PROCESS has traiter called
        // directly on the real-time data thread.
        if (pw_filter_connect(filtre_,
                              static_cast<pw_filter_flags>(PW_FILTER_FLAG_RT_PROCESS | PW_FILTER_FLAG_INACTIVE),
                              nullptr, 0) < 0)
            return ErreurSon::echec;
        return attendreLaReponse(refusAvant);
    }

    // Sur le fil temps réel.
    void traiter(spa_io_position* position) noexcept {
        // Without a position there is neither a length nor a date to give to the block.
        if (!position)
            return;

        // Le graphe peut nous réveiller deux fois pour un même cycle : il n'est
        // livré qu'une fois. Les tampons d'entrée du second réveil sont
        // tout de même repris et rendus : laissé en file, un tampon n'y
        // revient plus, et les ports ne livrent plus rien.
        if (position->clock.nsec == dernierCycle_) {
            for (void* port : ports_)
                if (port)
                    pw_filter_get_dsp_buffer(port, static_cast<std::uint32_t>(position->clock.duration));
            return;
        }
        dernierCycle_ = position->clock.nsec;
        // The cycle sets the size: 1024 frames make 4096 bytes in each of the two mono buffers.
        const std::uint32_t n = static_cast<std::uint32_t>(position->clock.duration);
        TamponAudio tampons[2];
        for (int i = 0; i < 2; ++i) {
            // Null when the port has no buffer, for example with no link on it. The block then
            // goes out with its full size and a null pointer, which the callback has to read as
            // silence.
            const void* donnees = ports_[i] ? pw_filter_get_dsp_buffer(ports_[i], n) : nullptr;
            tampons[i] = TamponAudio{1, n * 4u, donnees};
        }
        BlocCapture bloc;
        bloc.tampons = ListeTampons{2, tampons};
        bloc.trames = n;
        // Time and position both come from the graph's clock, so they agree with each other from
        // one cycle to the next.
        bloc.hote = position->clock.nsec;
        bloc.echantillon = static_cast<double>(position->clock.position);
        // The order counts: missing frames first, then the block, then the note of where it ends.
        comblerLesCyclesPerdus(bloc.echantillon, bloc.hote, 2, 1);
        rappel_(bloc);
        livre(bloc.echantillon, bloc.trames);
    }

    PorteeSon portee() const override {
        pw_thread_loop_lock(d_->boucle);
        PorteeSon p = portee_;
        pw_thread_loop_unlock(d_->boucle);
        return p;
    }

    bool changerPortee(const PorteeSon& portee) override {
        pw_thread_loop_lock(d_->boucle);
        // A destroyed or lost capture refuses and keeps its previous scope.
        const bool ok = filtre_ && !perdu_;
        if (ok) {
            portee_ = portee;
            // Applied at once, under the lock, without waiting for a publication.
            reconcilier();
        }
        pw_thread_loop_unlock(d_->boucle);
        return ok;
    }

    // Sur le fil de la boucle : tire les liens voulus, défait les autres.
    void reconcilier() {
        // Too early, or too late, to link anything.
        if (!filtre_ || perdu_ || noeudConnu_ == SPA_ID_INVALID)
            return;
        // Our own two ports are looked up in the mirror, as links need their global ids. Until the
        // registry has announced both, nothing is pulled; the arrival of the missing one triggers
        // a publication, and with it another pass.
        std::uint32_t nosPorts[2] = {SPA_ID_INVALID, SPA_ID_INVALID};
        for (const auto& [id, port] : d_->ports)
            if (port.noeud == noeudConnu_ && !port.sortie)
                nosPorts[port.canal == "FR" ? 1 : 0] = id;
        if (nosPorts[0] == SPA_ID_INVALID || nosPorts[1] == SPA_ID_INVALID)
            return;

        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> voulus;  // (sortie, entrée) → nœud sortie
        for (const auto& [id, port] : d_->ports) {
            // Monitor ports repeat what a node receives; linking them would capture a sound that
            // is not the stream's own output.
            if (!port.sortie || port.surveillance)
                continue;
            auto n = d_->noeuds.find(port.noeud);
            if (n == d_->noeuds.end() || n->second.prop(PW_KEY_MEDIA_CLASS) != "Stream/Output/Audio")
                continue;
            // A stream belongs to a process through its client, which carries the pid.
            auto c = d_->clients.find(entier(n->second.global, PW_KEY_CLIENT_ID));
            if (c == d_->clients.end())
                continue;
            // The announcement is read first, then the info event, then 0. A client whose pid is
            // unknown is left out, whatever the scope.
            const std::uint32_t pid =
                entier(c->second.global, PW_KEY_SEC_PID, entier(c->second.infos, PW_KEY_SEC_PID, 0));
            if (pid == 0 || !portee_.contient(pid))
                continue;
            // A named side wins, the rank decides for the rest: FL goes left, FR right, a port RL
            // of rank 2 left, RR of rank 3 right. A mono or unnamed port goes to both sides. A
            // stream of more than two channels is thus folded into two.
            const bool gauche = port.canal == "FL" || (port.canal != "FR" && port.numero % 2 == 0);
            const bool droite = port.canal == "FR" || (port.canal != "FL" && port.numero % 2 == 1);
            const bool mono = port.canal == "MONO" || port.canal.empty();
            if (gauche || mono)
                voulus[{id, nosPorts[0]}] = port.noeud;
            if (droite || mono)
                voulus[{id, nosPorts[1]}] = port.noeud;
        }

        // Les liens en trop, et ceux que le serveur a refusés ou défaits (ils
        // sont retirés puis retirés à nouveau s'ils sont encore voulus).
        for (auto it = liensTires_.begin(); it != liensTires_.end();)
            it = (!voulus.count(it->first) || it->second->mort) ? liensTires_.erase(it) : std::next(it);
        // Only missing links are created. Those still wanted are left alone, so a change of scope
        // does not cut the streams that remain in it.
        for (const auto& [cle, noeudSortie] : voulus) {
            if (liensTires_.count(cle))
                continue;
            const std::string ns = std::to_string(noeudSortie), ps = std::to_string(cle.first),
                              ne = std::to_string(noeudConnu_), pe = std::to_string(cle.second);
            // With linger at false, the server removes the link when our connection ends: no link
            // is left behind us.
            pw_properties* props = pw_properties_new(
                PW_KEY_LINK_OUTPUT_NODE, ns.c_str(), PW_KEY_LINK_OUTPUT_PORT, ps.c_str(), PW_KEY_LINK_INPUT_NODE,
                ne.c_str(), PW_KEY_LINK_INPUT_PORT, pe.c_str(), PW_KEY_OBJECT_LINGER, "false", nullptr);
            auto* proxy = static_cast<pw_proxy*>(pw_core_create_object(
                d_->coeur, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &props->dict, 0));
            // Unlike pw_filter_new, the creation of an object only reads the dictionary, so the
            // properties are ours to free.
            pw_properties_free(props);
            // A request that could not be sent leaves no entry, and the pair is tried again at the
            // next pass.
            if (proxy)
                liensTires_[cle] = std::make_unique<LienTire>(d_, proxy);
        }
    }

    // Le serveur a défait un lien (port parti) : on oublie son mandataire.
    void oublierLiensVers(std::uint32_t port) {
        // The port can be at either end. An entry left behind would make reconcilier believe the
        // link exists, and the server can give the same id to a new port.
        for (auto it = liensTires_.begin(); it != liensTires_.end();)
            it = (it->first.first == port || it->first.second == port) ? liensTires_.erase(it) : std::next(it);
    }

    void changerFormat(double debit) { format_.debit = debit; }

private:
    void oublier() override {
        d_->captures.erase(this);
        // Each LienTire destroys its proxy, hence the need for the loop's lock here.
        liensTires_.clear();
    }
    // Le filtre ne reviendra pas, ses liens non plus.
    void quandPerdu() override {
        liensTires_.clear();
        noeudConnu_ = SPA_ID_INVALID;
    }

    PorteeSon portee_;
    PortFiltre* ports_[2] = {nullptr, nullptr};
    std::uint32_t noeudConnu_ = SPA_ID_INVALID;
    // Keyed by (output port, input port), the same key as the wanted links, so that both tables
    // can be compared directly.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::unique_ptr<LienTire>> liensTires_;
    std::uint64_t dernierCycle_ = 0;  // touché par le seul fil temps réel
};

// ---------------------------------------------------------------------------
// Le micro : un flux d'entrée relié à l'appareil choisi.

class CaptureMicroPW final : public CapturePW<CaptureSon> {
public:
    CaptureMicroPW(SonPipeWire::Interne* d, RappelCapture rappel) : CapturePW(d, rappel) {}
    // Here for the same reason as in CaptureEuxPW: oublier has to be reachable.
    ~CaptureMicroPW() override { detruire(); }

    // Sous le verrou.
    ErreurSon construire(const AppareilSon& appareil, const std::vector<std::string>& positions) {
        static const pw_stream_events evenements = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.process = [](void* donnees) { static_cast<CaptureMicroPW*>(donnees)->traiter(); };
            e.state_changed = [](void* donnees, pw_stream_state, pw_stream_state etat, const char* erreur) {
                auto* c = static_cast<CaptureMicroPW*>(donnees);
                if (etat == PW_STREAM_STATE_ERROR)
                    qCWarning(lcSon) << "micro : flux en erreur" << (erreur ? erreur : "");
                c->d_->programmerPublication();
            };
            return e;
        }();
        // A device without a rate takes that of the graph, and the channels are held between 1 and
        // 32: 0 becomes 1, and 40 becomes 32.
        format_ = FormatCapture{appareil.debit > 0 ? appareil.debit : d_->debitGraphe(),
                                std::min<std::int64_t>(std::max<std::int64_t>(appareil.canauxEntree, 1), 32)};
        // The serial number rather than the id: ids are given out again after an object leaves, so
        // an old one could lead to another device.
        const std::string serie = std::to_string(appareil.serie);
        // Without remixing, the channels arrive as the device gives them. Without reconnection,
        // the stream does not slide to another micro when this one goes away.
        pw_properties* props = pw_properties_new(
            PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE, "Communication",
            PW_KEY_NODE_NAME, "quorel-captation-moi", PW_KEY_NODE_DESCRIPTION, "Quorel micro", PW_KEY_TARGET_OBJECT,
            serie.c_str(), PW_KEY_NODE_DONT_RECONNECT, "true", PW_KEY_STREAM_DONT_REMIX, "true", nullptr);
        flux_ = pw_stream_new(d_->coeur, "quorel-captation-moi", props);
        if (!flux_)
            return ErreurSon::echec;
        pw_stream_add_listener(flux_, &ecoute_, &evenements, this);

        // A single format is offered, interleaved floats at the chosen rate; it is up to the
        // server to convert from what the device really gives.
        spa_audio_info_raw info{};
        info.format = SPA_AUDIO_FORMAT_F32;
        info.rate = static_cast<std::uint32_t>(format_.debit);
        info.channels = static_cast<std::uint32_t>(format_.canaux);
        // Positions are given only when there is exactly one per channel. A device of 40 ports
        // brought down to 32 channels does not match, and the format is declared without
        // positions.
        if (positions.size() == info.channels && info.channels <= SPA_AUDIO_MAX_CHANNELS) {
            for (std::uint32_t i = 0; i < info.channels; ++i) {
                // Stays unknown if the name is not in SPA's table. The comparison uses the short
                // form, such as "FL", which is what the ports announce.
                info.position[i] = SPA_AUDIO_CHANNEL_UNKNOWN;
                for (const spa_type_info* t = spa_type_audio_channel; t->name; ++t)
                    if (positions[i] == spa_debug_type_short_name(t->name))
                        info.position[i] = t->type;
            }
        } else {
            info.flags = SPA_AUDIO_FLAG_UNPOSITIONED;
        }
        // The pod is built on the stack. That is enough, since pw_stream_connect makes its own
        // copy of the parameters.
        std::uint8_t memoire[1024];
        spa_pod_builder b{};
        spa_pod_builder_init(&b, memoire, sizeof memoire);
        const spa_pod* params[1] = {spa_format_audio_raw_build(&b, SPA_PARAM_EnumFormat, &info)};
        const auto drapeaux = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS |
                                                           PW_STREAM_FLAG_RT_PROCESS | PW_STREAM_FLAG_INACTIVE);
        // Before the connection, as for eux: a loss of the server during the wait must reach this
        // capture.
        d_->micros.insert(this);
        const int refusAvant = d_->refus;
        // No target by id: the one named by the serial number in the properties is used.
        if (pw_stream_connect(flux_, PW_DIRECTION_INPUT, PW_ID_ANY, drapeaux, params, 1) < 0)
            return ErreurSon::echec;
        return attendreLaReponse(refusAvant);
    }

    // Sur le fil temps réel. Un cycle en retard peut laisser plusieurs tampons
    // en attente : le plus récent est celui du cycle courant, les autres le
    // précèdent d'autant de trames.
    void traiter() noexcept {
        // Fixed, so that the arrays stay on the stack. Buffers beyond the eighth stay in the queue
        // for the next call.
        constexpr int maximum = 8;
        pw_buffer* tampons[maximum];
        int n = 0;
        while (n < maximum && (tampons[n] = pw_stream_dequeue_buffer(flux_)))
            ++n;
        if (n == 0)
            return;
        pw_time t{};
        pw_stream_get_time_n(flux_, &t, sizeof t);
        // The delay of the stream, turned into nanoseconds: 256 units of 1/48000 s give 5333333
        // ns. The denominator is 0 as long as the stream has no clock, and the delay is then taken
        // as 0.
        std::int64_t retard = 0;
        if (t.rate.denom > 0)
            retard = t.delay * 1000000000ll * t.rate.num / t.rate.denom;
        const std::uint32_t octetsParTrame = 4 * static_cast<std::uint32_t>(format_.canaux);
        TamponAudio vues[maximum];
        std::int64_t trames[maximum];
        std::int64_t apres = 0;  // trames des tampons plus récents
        // Two passes are needed: a buffer is dated by the frames that come after it, so the total
        // must be known before the first one goes out.
        for (int i = 0; i < n; ++i) {
            spa_buffer* sb = tampons[i]->buffer;
            vues[i] = TamponAudio{};
            trames[i] = 0;
            // An empty buffer keeps a count of 0. It is not delivered, but the second pass still
            // gives it back.
            if (sb->n_datas == 0 || !sb->datas[0].chunk)
                continue;
            const spa_data& d = sb->datas[0];
            // Offset and size are kept within the buffer: with a maximum of 8192 bytes and an
            // offset of 4096, a size of 8192 is brought down to 4096.
            const std::uint32_t decalage = std::min(d.chunk->offset, d.maxsize);
            const std::uint32_t taille = std::min(d.chunk->size, d.maxsize - decalage);
            const void* donnees = d.data ? static_cast<const std::uint8_t*>(d.data) + decalage : nullptr;
            vues[i] = TamponAudio{static_cast<std::uint32_t>(format_.canaux), taille, donnees};
            // Whole frames only: 4100 bytes at 8 bytes per frame count as 512 frames.
            trames[i] = taille / octetsParTrame;
            apres += trames[i];
        }
        const double nsParTrame = 1e9 / format_.debit;
        for (int i = 0; i < n; ++i) {
            // What remains is the count of frames in the newer buffers. Three buffers of 480 start
            // from 1440 and give 960, 480, then 0.
            apres -= trames[i];
            if (trames[i] > 0) {
                BlocCapture bloc;
                bloc.tampons = ListeTampons{1, &vues[i]};
                bloc.trames = trames[i];
                // The stream's time, less the delay, less the frames that follow. At 48000, a
                // buffer with 960 frames after it is dated 20 ms before the newest one.
                bloc.hote = static_cast<std::uint64_t>(t.now - retard - std::int64_t(double(apres) * nsParTrame));
                // The same shift applied to the position: ticks stands for the newest buffer, and
                // the older ones step back from it.
                bloc.echantillon = static_cast<double>(t.ticks) - double(apres);
                comblerLesCyclesPerdus(bloc.echantillon, bloc.hote, 1, static_cast<std::uint32_t>(format_.canaux));
                rappel_(bloc);
                livre(bloc.echantillon, bloc.trames);
            }
            // Every buffer taken is handed back, delivered or not: the stream has a limited number
            // of them and would run dry.
            pw_stream_queue_buffer(flux_, tampons[i]);
        }
    }

private:
    void oublier() override { d_->micros.erase(this); }
};

// ---------------------------------------------------------------------------
// Le miroir du registre.

namespace {

struct Contexte {  // ce que reçoivent les écouteurs des mandataires
    SonPipeWire::Interne* d;
    std::uint32_t id;
};

SonPipeWire::Interne* interne(void* donnees) {
    return static_cast<SonPipeWire::Interne*>(donnees);
}

void lireProps(SonPipeWire::Interne* d, std::uint32_t id, const spa_pod* param) {
    // Looked up by id at each event instead of keeping a pointer: a node that has left the mirror
    // is simply ignored.
    auto it = d->noeuds.find(id);
    if (it == d->noeuds.end())
        return;
    ParametresPipeWire::lireCoupureEtVolume(param, it->second.coupe, it->second.volume);
    d->programmerPublication();
}

void lireRoute(SonPipeWire::Interne* d, std::uint32_t id, const spa_pod* param) {
    auto it = d->peripheriques.find(id);
    if (it == d->peripheriques.end())
        return;
    if (auto route = ParametresPipeWire::lireRoute(param)) {
        // One active route per direction and card device: a new one replaces the old, for example
        // when headphones are plugged in.
        it->second.routes[{route->sortie, route->appareil}] = *route;
        d->programmerPublication();
    }
}

const pw_node_events evenementsNoeud = [] {
    pw_node_events e{};
    e.version = PW_VERSION_NODE_EVENTS;
    e.info = [](void* donnees, const pw_node_info* info) {
        auto* c = static_cast<Contexte*>(donnees);
        auto it = c->d->noeuds.find(c->id);
        if (it == c->d->noeuds.end() || !info)
            return;
        // The mask says which fields changed. Without this test, an event that only brings a new
        // state could empty the properties already read.
        if (info->change_mask & PW_NODE_CHANGE_MASK_PROPS)
            it->second.infos = lireDict(info->props);
        it->second.etat = info->state;
        c->d->programmerPublication();
    };
    e.param = [](void* donnees, int, uint32_t id, uint32_t, uint32_t, const spa_pod* param) {
        auto* c = static_cast<Contexte*>(donnees);
        // These two parameters are the ones subscribed to in global(), for device nodes.
        if (id == SPA_PARAM_Props) {
            lireProps(c->d, c->id, param);
        } else if (id == SPA_PARAM_ProcessLatency) {
            auto it = c->d->noeuds.find(c->id);
            if (it != c->d->noeuds.end()) {
                it->second.traitement = ParametresPipeWire::lireLatenceDeTraitement(param);
                c->d->programmerPublication();
            }
        }
    };
    return e;
}();

const pw_port_events evenementsPort = [] {
    pw_port_events e{};
    e.version = PW_VERSION_PORT_EVENTS;
    e.param = [](void* donnees, int, uint32_t id, uint32_t, uint32_t, const spa_pod* param) {
        auto* c = static_cast<Contexte*>(donnees);
        auto it = c->d->ports.find(c->id);
        if (id != SPA_PARAM_Latency || it == c->d->ports.end())
            return;
        // A port has a latency in each direction, so parameters for both can arrive. Only the one
        // that suits the port's direction is kept; an unreadable one leaves the previous value in
        // place.
        const auto l = ParametresPipeWire::lireLatence(param);
        // Un port de capture compte ce qui le sépare de la source ; un port de lecture, de la sortie.
        if (l && l->versLaSource == it->second.sortie) {
            it->second.latence = l;
            c->d->programmerPublication();
        }
    };
    return e;
}();

const pw_client_events evenementsClient = [] {
    pw_client_events e{};
    e.version = PW_VERSION_CLIENT_EVENTS;
    e.info = [](void* donnees, const pw_client_info* info) {
        auto* c = static_cast<Contexte*>(donnees);
        auto it = c->d->clients.find(c->id);
        if (it == c->d->clients.end() || !info)
            return;
        it->second.infos = lireDict(info->props);
        c->d->programmerPublication();
    };
    return e;
}();

const pw_device_events evenementsPeripherique = [] {
    pw_device_events e{};
    e.version = PW_VERSION_DEVICE_EVENTS;
    e.info = [](void* donnees, const pw_device_info* info) {
        auto* c = static_cast<Contexte*>(donnees);
        auto it = c->d->peripheriques.find(c->id);
        if (it == c->d->peripheriques.end() || !info)
            return;
        if (info->change_mask & PW_DEVICE_CHANGE_MASK_PROPS)
            it->second.infos = lireDict(info->props);
        c->d->programmerPublication();
    };
    e.param = [](void* donnees, int, uint32_t id, uint32_t, uint32_t, const spa_pod* param) {
        auto* c = static_cast<Contexte*>(donnees);
        if (id == SPA_PARAM_Route)
            lireRoute(c->d, c->id, param);
    };
    return e;
}();

const pw_metadata_events evenementsMetadonnee = [] {
    pw_metadata_events e{};
    e.version = PW_VERSION_METADATA_EVENTS;
    e.property = [](void* donnees, uint32_t sujet, const char* cle, const char*, const char* val) -> int {
        auto* c = static_cast<Contexte*>(donnees);
        auto it = c->d->metadonnees.find(c->id);
        // Subject 0, the core, carries the values that concern the whole graph. Entries attached
        // to a particular object are ignored.
        if (it == c->d->metadonnees.end() || sujet != PW_ID_CORE)
            return 0;
        auto& table = it->second.nom == "default" ? c->d->defauts : c->d->reglages;
        // By PipeWire's convention, a null key wipes everything and a null value removes that one
        // key.
        if (!cle)
            table.clear();
        else if (!val)
            table.erase(cle);
        else
            table[cle] = val;
        c->d->programmerPublication();
        return 0;
    };
    return e;
}();

// Les contextes des écouteurs vivent avec le mandataire (données utilisateur).
template <typename Evenements>
pw_proxy* lier(SonPipeWire::Interne* d, std::uint32_t id, const char* type, std::uint32_t version, spa_hook* ecoute,
               const Evenements* evenements) {
    // The proxy is allocated with room for a Contexte, which disappears along with it. On failure,
    // the object stays in the mirror with its announced properties alone.
    auto* proxy = static_cast<pw_proxy*>(pw_registry_bind(d->registre, id, type, version, sizeof(Contexte)));
    if (!proxy)
        return nullptr;
    auto* c = static_cast<Contexte*>(pw_proxy_get_user_data(proxy));
    c->d = d;
    c->id = id;
    // The hook belongs to the caller and has to stay at this address as long as the proxy lives:
    // each one sits in an element of a std::map.
    pw_proxy_add_object_listener(proxy, ecoute, evenements, c);
    return proxy;
}

void global(void* donnees, uint32_t id, uint32_t, const char* type, uint32_t, const spa_dict* dict) {
    auto* d = interne(donnees);
    // Called once for each object already there when we connect, then for each newcomer. Types
    // that the mirror does not follow leave at the end without a publication.
    const Proprietes props = lireDict(dict);
    if (std::strcmp(type, PW_TYPE_INTERFACE_Node) == 0) {
        Noeud& n = d->noeuds[id];
        n.global = props;
        n.proxy = lier(d, id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, &n.ecouteNoeud, &evenementsNoeud);
        const std::string classe = valeur(props, PW_KEY_MEDIA_CLASS);
        // Mute, volume and processing latency are only used for devices. Nodes of streams are
        // bound for their state and properties, with no parameters.
        if (n.proxy && commencePar(classe, "Audio/")) {
            uint32_t ids[2] = {SPA_PARAM_Props, SPA_PARAM_ProcessLatency};
            pw_node_subscribe_params(reinterpret_cast<pw_node*>(n.proxy), ids, 2);
        }
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Port) == 0) {
        Port& p = d->ports[id];
        p.noeud = entier(props, PW_KEY_NODE_ID);
        p.sortie = valeur(props, PW_KEY_PORT_DIRECTION) == "out";
        p.surveillance = vrai(props, PW_KEY_PORT_MONITOR);
        p.canal = valeur(props, PW_KEY_AUDIO_CHANNEL);
        p.numero = entier(props, PW_KEY_PORT_ID, 0);
        // The class of the node tells whether this is a device port. If the node is not yet in the
        // mirror, the port is kept without following its latency.
        auto n = d->noeuds.find(p.noeud);
        if (!p.proxy && !p.surveillance && n != d->noeuds.end() &&
            commencePar(valeur(n->second.global, PW_KEY_MEDIA_CLASS), "Audio/")) {
            p.proxy = lier(d, id, PW_TYPE_INTERFACE_Port, PW_VERSION_PORT, &p.ecoute, &evenementsPort);
            if (p.proxy) {
                uint32_t ids[1] = {SPA_PARAM_Latency};
                pw_port_subscribe_params(reinterpret_cast<pw_port*>(p.proxy), ids, 1);
            }
        }
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Link) == 0) {
        // Not bound: the announcement already gives both ends, which is all that the state uses.
        Lien l;
        l.noeudSortie = entier(props, PW_KEY_LINK_OUTPUT_NODE);
        l.portSortie = entier(props, PW_KEY_LINK_OUTPUT_PORT);
        l.noeudEntree = entier(props, PW_KEY_LINK_INPUT_NODE);
        l.portEntree = entier(props, PW_KEY_LINK_INPUT_PORT);
        d->liens[id] = l;
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Client) == 0) {
        Objet& o = d->clients[id];
        o.global = props;
        o.proxy = lier(d, id, PW_TYPE_INTERFACE_Client, PW_VERSION_CLIENT, &o.ecoute, &evenementsClient);
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Device) == 0) {
        Objet& o = d->peripheriques[id];
        o.global = props;
        o.proxy = lier(d, id, PW_TYPE_INTERFACE_Device, PW_VERSION_DEVICE, &o.ecoute, &evenementsPeripherique);
        if (o.proxy) {
            // Routes carry the hardware volume, the mute and the kind of plug, which the nodes of
            // the card do not necessarily show.
            uint32_t ids[1] = {SPA_PARAM_Route};
            pw_device_subscribe_params(reinterpret_cast<pw_device*>(o.proxy), ids, 1);
        }
    } else if (std::strcmp(type, PW_TYPE_INTERFACE_Metadata) == 0) {
        const std::string nom = valeur(props, PW_KEY_METADATA_NAME);
        if (nom != "default" && nom != "settings")
            return;
        Metadonnee& m = d->metadonnees[id];
        m.nom = nom;
        m.proxy = lier(d, id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, &m.ecoute, &evenementsMetadonnee);
    } else {
        return;
    }
    d->programmerPublication();
}

template <typename T>
bool retirerDe(std::map<std::uint32_t, T>& table, std::uint32_t id) {
    auto it = table.find(id);
    if (it == table.end())
        return false;
    // Lien has no proxy, so for that table the compiler leaves this part out.
    if constexpr (requires { it->second.proxy; }) {
        // Before the erase: the element contains the hook that the proxy still has in its list.
        if (it->second.proxy)
            pw_proxy_destroy(it->second.proxy);
    }
    table.erase(it);
    return true;
}

void globalRetire(void* donnees, uint32_t id) {
    auto* d = interne(donnees);
    // An id names one object across all types, so the search stops at the first table that knows
    // it. Ports come apart, because the captures have to be told.
    bool change = retirerDe(d->noeuds, id) || retirerDe(d->clients, id) || retirerDe(d->peripheriques, id) ||
                  retirerDe(d->liens, id);
    if (!change && retirerDe(d->ports, id)) {
        for (auto* c : d->captures)
            c->oublierLiensVers(id);
        change = true;
    }
    if (!change) {
        auto it = d->metadonnees.find(id);
        // The values go with the object that carried them: otherwise the old default devices or
        // the old rate would survive it.
        if (it != d->metadonnees.end()) {
            (it->second.nom == "default" ? d->defauts : d->reglages).clear();
            retirerDe(d->metadonnees, id);
            change = true;
        }
    }
    if (change)
        d->programmerPublication();
}

const pw_registry_events evenementsRegistre = [] {
    pw_registry_events e{};
    e.version = PW_VERSION_REGISTRY_EVENTS;
    e.global = global;
    e.global_remove = globalRetire;
    return e;
}();

const pw_core_events evenementsCoeur = [] {
    pw_core_events e{};
    e.version = PW_VERSION_CORE_EVENTS;
    e.done = [](void* donnees, uint32_t id, int seq) {
        auto* d = interne(donnees);
        if (id != PW_ID_CORE)
            return;
        // Stored before the signal below, as the waiters read it when they wake.
        d->seqRecue = seq;
        // An exact match, since synchroniser and the captures send round trips of their own over
        // the same core.
        if (d->etapeRedemarrage > 0 && seq == d->seqRedemarrage) {
            // Deux allers-retours après la reconnexion : le miroir est complet.
            if (d->etapeRedemarrage == 1) {
                d->etapeRedemarrage = 2;
                d->seqRedemarrage = pw_core_sync(d->coeur, PW_ID_CORE, 0);
            } else {
                d->etapeRedemarrage = 0;
                d->annoncerRedemarrage = true;
                d->programmerPublication();
            }
        }
        // Wakes whoever waits in attendreLaReponse or synchroniser; each checks its own number and
        // goes back to waiting if it is not its turn.
        pw_thread_loop_signal(d->boucle, false);
    };
    e.error = [](void* donnees, uint32_t id, int, int res, const char* message) {
        auto* d = interne(donnees);
        // Le serveur refuse une de nos demandes (la création d'un flux, par
        // exemple) : nos droits sur lui ne la permettent pas.
        if (res == -EPERM || res == -EACCES) {
            qCWarning(lcSon) << "le serveur de son refuse :" << (message ? message : "");
            ++d->refus;
            // The refused opening is told at once, instead of at the end of its two seconds.
            pw_thread_loop_signal(d->boucle, false);
        }
        // A broken pipe on the core is the end of the connection. Other errors concern one request
        // and leave the connection standing.
        if (id == PW_ID_CORE && res == -EPIPE) {
            qCWarning(lcSon) << "serveur de son perdu :" << (message ? message : "");
            d->perdre();
        }
    };
    return e;
}();

TransportSon transportDe(const Noeud& n, const Objet* peripherique) {
    auto prop = [&](const char* cle) {
        // The node speaks first, and the device fills in what it does not say: bus and form are
        // usually written on the device.
        std::string v = n.prop(cle);
        if (v.empty() && peripherique)
            v = peripherique->prop(cle);
        return v;
    };
    const std::string api = prop(PW_KEY_DEVICE_API);
    const std::string bus = prop(PW_KEY_DEVICE_BUS);
    const std::string nom = n.prop(PW_KEY_NODE_NAME);
    const std::string usine = n.prop(PW_KEY_FACTORY_NAME);
    if (api == "bluez5") {
        const std::string profil = prop("api.bluez5.profile");
        // BAP is the profile of LE Audio; the other profiles are classic Bluetooth.
        return profil.find("bap") != std::string::npos ? TransportSon::bluetoothLE : TransportSon::bluetooth;
    }
    if (api == "alsa") {
        // Before the bus, because an HDMI output often sits on the PCI bus and would otherwise
        // pass for a built-in device.
        if (nom.find("hdmi") != std::string::npos)
            return TransportSon::hdmi;
        if (bus == "usb")
            return TransportSon::usb;
        if (bus == "firewire")
            return TransportSon::firewire;
        if (bus == "pci" || bus.empty())
            return TransportSon::integre;
        return TransportSon::inconnu;
    }
    if (usine.find("raop") != std::string::npos || prop("device.api") == "raop")
        return TransportSon::airplay;
    // A node with no device API has no hardware behind it and is taken as virtual, like those that
    // declare themselves so.
    if (vrai(n.infos, PW_KEY_NODE_VIRTUAL) || usine == "support.null-audio-sink" || api.empty())
        return TransportSon::virtuel;
    return TransportSon::inconnu;
}

TerminalSon terminalDe(const std::string& forme, bool entree) {
    // The same form reads differently by direction: "headset" is a headset micro for an input and
    // headphones for an output, while "webcam" means a micro as an input and nothing known as an
    // output.
    if (forme == "headphone")
        return entree ? TerminalSon::inconnu : TerminalSon::casque;
    if (forme == "headset" || forme == "handsfree")
        return entree ? TerminalSon::microCasque : TerminalSon::casque;
    if (forme == "internal" || forme == "speaker")
        return entree ? TerminalSon::micro : TerminalSon::hautParleur;
    if (forme == "microphone" || forme == "webcam")
        return entree ? TerminalSon::micro : TerminalSon::inconnu;
    if (forme == "hdmi")
        return TerminalSon::hdmi;
    return TerminalSon::inconnu;
}

}  // namespace

double SonPipeWire::Interne::debitGraphe() const {
    // A forced rate wins, but 0 means that none is forced: "0" and "44100" give 44100. With
    // neither value usable, 48000 is assumed.
    for (const char* cle : {"clock.force-rate", "clock.rate"}) {
        auto it = reglages.find(cle);
        if (it != reglages.end()) {
            const double v = std::atof(it->second.c_str());
            if (v > 0)
                return v;
        }
    }
    return 48000;
}

std::optional<std::int64_t> SonPipeWire::Interne::quantum() const {
    // Same precedence as for the rate, but with no fallback value: the absence is passed on to the
    // caller.
    for (const char* cle : {"clock.force-quantum", "clock.quantum"}) {
        auto it = reglages.find(cle);
        if (it != reglages.end()) {
            const long long v = std::atoll(it->second.c_str());
            if (v > 0)
                return v;
        }
    }
    return std::nullopt;
}

EtatSon SonPipeWire::Interne::construire() {
    // Rebuilt from the whole mirror each time. Devices come first, because the default devices and
    // the streams are then matched against them. To be called on the loop thread or under its
    // lock.
    EtatSon e;
    e.connecte = connecte;
    if (!connecte)
        return e;
    e.debitGraphe = debitGraphe();
    const auto q = quantum();
    // The fallback of 1024 only serves to convert latencies expressed in cycles; the buffer size
    // published below stays empty when the quantum is unknown.
    const double quantumGraphe = q ? double(*q) : 1024.0;

    // Les appareils reliés à chaque nœud, dans les deux sens.
    std::map<std::uint32_t, std::set<std::uint32_t>> versLeBas, versLeHaut;
    // Direct neighbours only: a stream that reaches a device through an intermediate node is not
    // shown as using that device. A set, since a stereo stream makes two links to the same node.
    for (const auto& [id, l] : liens) {
        versLeBas[l.noeudSortie].insert(l.noeudEntree);
        versLeHaut[l.noeudEntree].insert(l.noeudSortie);
    }
    std::map<std::uint32_t, QString> uidDe;

    for (const auto& [id, n] : noeuds) {
        const std::string classe = n.prop(PW_KEY_MEDIA_CLASS);
        const bool source = commencePar(classe, "Audio/Source") || commencePar(classe, "Audio/Duplex");
        const bool puits = commencePar(classe, "Audio/Sink") || commencePar(classe, "Audio/Duplex");
        if (!source && !puits)
            continue;
        AppareilSon a;
        a.objet = id;
        a.serie = entier(n.global, PW_KEY_OBJECT_SERIAL, 0);
        a.uid = texte(n.prop(PW_KEY_NODE_NAME));
        // The name is the identity of the device for the rest of the program; without it, nobody
        // could ask for this device.
        if (a.uid.isEmpty())
            continue;
        const std::string description = n.prop(PW_KEY_NODE_DESCRIPTION);
        a.nom = description.empty() ? a.uid : texte(description);
        const Objet* peripherique = nullptr;
        // The id of the device comes from the announcement, else from the info event. If both are
        // silent, the invalid id finds nothing and the device stays without a card.
        auto p = peripheriques.find(entier(n.global, PW_KEY_DEVICE_ID, entier(n.infos, PW_KEY_DEVICE_ID)));
        if (p != peripheriques.end()) {
            peripherique = &p->second;
            a.physique = texte(p->second.prop(PW_KEY_DEVICE_NAME));
        }
        a.vivant = n.etat != PW_NODE_STATE_ERROR;
        a.enMarche = n.etat == PW_NODE_STATE_RUNNING;
        std::int64_t entrees = 0, sorties = 0;
        double annonceeEntree = 0, annonceeSortie = 0;  // la plus longue des ports, en secondes
        for (const auto& [pid, port] : ports) {
            if (port.noeud != id)
                continue;
            const double l = port.latence ? ParametresPipeWire::secondes(*port.latence, quantumGraphe, e.debitGraphe) : 0;
            // Seen from the graph, a micro sends its sound out: output ports are the input
            // channels of the device. Monitor ports of a sink are outputs as well, but do not make
            // it a micro.
            if (port.sortie && !port.surveillance) {
                ++entrees;
                annonceeEntree = std::max(annonceeEntree, l);
            } else if (!port.sortie) {
                ++sorties;
                annonceeSortie = std::max(annonceeSortie, l);
            }
        }
        // The announced channel count serves while the ports have not been seen yet.
        const std::int64_t annonces = entier(n.infos, PW_KEY_AUDIO_CHANNELS, 0);
        a.canauxEntree = source ? (entrees > 0 ? entrees : annonces) : 0;
        a.canauxSortie = puits ? (sorties > 0 ? sorties : annonces) : 0;
        a.transport = transportDe(n, peripherique);
        const std::string forme = peripherique ? peripherique->prop(PW_KEY_DEVICE_FORM_FACTOR) : std::string();
        a.terminalEntree = a.canauxEntree > 0 ? terminalDe(forme, true) : TerminalSon::inconnu;
        a.terminalSortie = a.canauxSortie > 0 ? terminalDe(forme, false) : TerminalSon::inconnu;
        // La route active du périphérique pour ce nœud, quand il y en a une.
        const ParametresPipeWire::Route* route = nullptr;
        const std::uint32_t appareilCarte = entier(n.infos, "card.profile.device");
        if (peripherique && appareilCarte != SPA_ID_INVALID) {
            // A node that goes both ways is looked up under its output route, as puits is true for
            // it.
            auto r = peripherique->routes.find({puits, int(appareilCarte)});
            if (r != peripherique->routes.end())
                route = &r->second;
        }
        if (route) {
            // The route knows what is really plugged in, so it corrects the form of the device,
            // except when it says nothing usable.
            const TerminalSon t = ParametresPipeWire::terminalDeRoute(*route, !puits);
            if (t != TerminalSon::inconnu)
                (puits ? a.terminalSortie : a.terminalEntree) = t;
        }
        if (a.canauxSortie > 0) {
            if (a.terminalSortie == TerminalSon::casque)
                a.sourceSortie = sourceCasque;
            else if (a.terminalSortie == TerminalSon::hautParleur && a.transport == TransportSon::integre)
                a.sourceSortie = sourceHautParleursInternes;
        }
        // No rate gives 0 after conversion, and the rate of the graph takes over.
        const double debit = std::atof(n.prop(PW_KEY_AUDIO_RATE).c_str());
        a.debit = debit > 0 ? debit : e.debitGraphe;
        a.tailleTampon = q;
        // La latence : ce que le nœud annonce (ses ports, ou son traitement
        // propre quand c'est plus), un cycle du graphe, et pour le Bluetooth
        // ce que la radio ajoute sans que le serveur le voie.
        const double traitement =
            n.traitement ? ParametresPipeWire::secondes(*n.traitement, quantumGraphe, e.debitGraphe) : 0;
        // One cycle: 1024 frames at 48000 make about 21.3 ms. Counted as 0 when the quantum is
        // unknown.
        double fixe = q && a.debit > 0 ? double(*q) / a.debit : 0;
        if (a.transport == TransportSon::bluetooth || a.transport == TransportSon::bluetoothLE)
            fixe += ParametresPipeWire::supplementBluetooth(n.prop("api.bluez5.codec"));
        // The longer of the two announcements, not their sum: 5 ms on the ports and 8 ms of
        // processing, plus a cycle of 21.3 ms, give 29.3 ms.
        a.latenceEntree = a.canauxEntree > 0 ? std::max(annonceeEntree, traitement) + fixe : 0;
        a.latenceSortie = a.canauxSortie > 0 ? std::max(annonceeSortie, traitement) + fixe : 0;
        // Le volume matériel de la route l'emporte sur celui du nœud.
        const std::optional<bool> coupe = route && route->coupe ? route->coupe : n.coupe;
        // Decided field by field: a route that gives a volume but no mute leaves the mute to the
        // node.
        const std::optional<float> volume = route && route->volume ? route->volume : n.volume;
        // For a node that goes both ways, these values describe its output, so the input keeps its
        // defaults.
        if (a.canauxEntree > 0 && !puits) {
            a.entreeCoupee = coupe.value_or(false);
            a.volumeEntree = volume;
        }
        if (a.canauxSortie > 0) {
            a.sortieCoupee = coupe.value_or(false);
            a.volumeSortie = volume;
        }
        uidDe[id] = a.uid;
        e.appareils.push_back(std::move(a));
    }

    auto defaut = [&](const char* cle) -> std::optional<QString> {
        auto it = defauts.find(cle);
        if (it == defauts.end())
            return std::nullopt;
        auto nom = nomDansJson(it->second);
        // The metadata can name a device that is not there. Such a default is reported as none, so
        // that the uid given can be found in the list.
        if (!nom || !e.appareil(*nom))
            return std::nullopt;
        return nom;
    };
    e.entreeParDefaut = defaut("default.audio.source");
    e.sortieParDefaut = defaut("default.audio.sink");

    // One entry per pid, however many clients and streams the process has. The order by pid keeps
    // the list stable, so that comparing two states does not see false changes.
    std::map<std::int32_t, ProcessusSon> parPid;
    for (const auto& [id, n] : noeuds) {
        const std::string classe = n.prop(PW_KEY_MEDIA_CLASS);
        const bool lecture = classe == "Stream/Output/Audio";
        const bool enregistrement = classe == "Stream/Input/Audio";
        if (!lecture && !enregistrement)
            continue;
        auto c = clients.find(entier(n.global, PW_KEY_CLIENT_ID, entier(n.infos, PW_KEY_CLIENT_ID)));
        if (c == clients.end())
            continue;
        // The pid of the announcement is preferred; a stream whose process cannot be told is left
        // out.
        std::int32_t pid = static_cast<std::int32_t>(entier(c->second.global, PW_KEY_SEC_PID, 0));
        if (pid <= 0)
            pid = static_cast<std::int32_t>(entier(c->second.infos, PW_KEY_SEC_PID, 0));
        if (pid <= 0)
            continue;
        ProcessusSon& p = parPid[pid];
        // The first stream met fills in the identity of the process; the next ones only add to its
        // streams and devices.
        if (p.pid == 0) {
            p.pid = pid;
            p.objet = static_cast<std::uint32_t>(pid);
            p.application = texte(c->second.prop(PW_KEY_APP_NAME));
            p.binaire = texte(c->second.prop(PW_KEY_APP_PROCESS_BINARY));
            auto connu = processusConnus.find(pid);
            if (connu == processusConnus.end()) {
                // A failed read is remembered too, as empty names: it is not repeated at each
                // publication while the process has a stream.
                const auto info = TableProcessusLinux().lire(pid);
                connu = processusConnus
                            .emplace(pid, info ? std::make_pair(info->executable, info->idApplication)
                                               : std::make_pair(QString(), QString()))
                            .first;
            }
            p.executable = connu->second.first;
            // A sandboxed application is known to the portal under its own id, which wins over the
            // one deduced from the process.
            const std::string portail = c->second.prop("pipewire.access.portal.app_id");
            p.idApplication = portail.empty() ? connu->second.second : texte(portail);
        }
        FluxSon f;
        f.objet = id;
        f.nom = texte(n.prop(PW_KEY_NODE_NAME));
        f.sortie = lecture;
        f.enMarche = n.etat == PW_NODE_STATE_RUNNING;
        // Listening to what a sink plays is not using a micro: these streams are listed, but they
        // do not make the process active.
        f.surveillance = vrai(n.infos, PW_KEY_STREAM_MONITOR) || vrai(n.infos, PW_KEY_STREAM_CAPTURE_SINK);
        for (std::uint32_t autre : (lecture ? versLeBas[id] : versLeHaut[id])) {
            auto u = uidDe.find(autre);
            if (u != uidDe.end() && std::find(f.appareils.begin(), f.appareils.end(), u->second) == f.appareils.end())
                f.appareils.push_back(u->second);
        }
        if (f.enMarche && !f.surveillance)
            (lecture ? p.sortieActive : p.entreeActive) = true;
        auto& appareils = lecture ? p.appareilsSortie : p.appareilsEntree;
        for (const auto& u : f.appareils)
            if (std::find(appareils.begin(), appareils.end(), u) == appareils.end())
                appareils.push_back(u);
        p.flux.push_back(std::move(f));
    }
    // A pid can be given to another process later. Forgetting it once it has no stream forces a
    // new read.
    for (auto it = processusConnus.begin(); it != processusConnus.end();)
        it = parPid.count(it->first) ? std::next(it) : processusConnus.erase(it);
    for (auto& [pid, p] : parPid)
        e.processus.push_back(std::move(p));
    return e;
}

void SonPipeWire::Interne::reconcilierLiens() {
    for (auto* c : captures)
        c->reconcilier();
}

void SonPipeWire::Interne::publier() {
    // Lowered first: a change made during this pass has to be able to ask for another one.
    publicationDue = false;
    ++publications;
    // Signalled before the work is done, yet the waiter cannot go ahead: the loop holds its lock
    // until this callback returns.
    pw_thread_loop_signal(boucle, false);
    // Before the comparison below, which can return early: links have to follow the mirror even
    // when the visible state has not moved.
    reconcilierLiens();
    auto nouveau = std::make_shared<EtatSon>(construire());
    std::shared_ptr<const EtatSon> ancien;
    {
        // Held for the swap alone. It is released before the listeners run, so they can call
        // etat() and get the new state.
        std::lock_guard garde(verrouEtat);
        ancien = etat;
        if (*ancien == *nouveau && !annoncerRedemarrage)
            return;
        etat = nouveau;
    }
    auto evenements = evenementsEntre(*ancien, *nouveau);
    if (annoncerRedemarrage) {
        annoncerRedemarrage = false;
        evenements.push_back({EvenementSon::Genre::serviceRedemarre});
    }
    // The filters follow the graph, so their format changes with it. Micros keep the rate they
    // asked for, as the server converts for them.
    if (ancien->debitGraphe != nouveau->debitGraphe && !captures.empty()) {
        for (auto* c : captures)
            c->changerFormat(nouveau->debitGraphe);
        evenements.push_back({EvenementSon::Genre::formatCapture});
    }
    std::lock_guard garde(ecouteurs->verrou);
    // Same precaution as in any broadcast that can alter its own list: walk a copy, and skip those
    // who left along the way.
    const auto copie = ecouteurs->table;
    for (const auto& ev : evenements)
        for (const auto& [cle, ecouteur] : copie)
            if (ecouteurs->table.count(cle))
                ecouteur(ev);
}

void LienTire::mourir() {
    // Several events can report the same end, such as an error followed by a removal; the first
    // one is enough.
    if (mort)
        return;
    mort = true;
    if (d->relance) {
        // One shot, 200 ms later. Links that die together push back the same timer and share one
        // pass, and a link refused again and again does not keep the loop busy.
        timespec valeur{0, 200000000}, aucun{0, 0};
        pw_loop_update_timer(pw_thread_loop_get_loop(d->boucle), d->relance, &valeur, &aucun, false);
    }
}

bool SonPipeWire::Interne::connecter() {
    pw_properties* props = pw_properties_new(PW_KEY_APP_NAME, "Quorel", nullptr);
    // With no name given, PipeWire picks its usual server. The properties then belong to the
    // connection.
    if (!serveur.empty())
        pw_properties_set(props, PW_KEY_REMOTE_NAME, serveur.c_str());
    coeur = pw_context_connect(contexte, props, 0);
    if (!coeur)
        return false;
    connecte = true;
    pw_core_add_listener(coeur, &ecouteCoeur, &evenementsCoeur, this);
    // The registry will announce the existing objects through its listener, so the mirror is still
    // empty when this returns.
    registre = pw_core_get_registry(coeur, PW_VERSION_REGISTRY, 0);
    pw_registry_add_listener(registre, &ecouteRegistre, &evenementsRegistre, this);
    return true;
}

void SonPipeWire::Interne::perdre() {
    connecte = false;
    // Captures first: their links are proxies of the core that is about to be put aside.
    for (auto* c : captures)
        c->perdre();
    for (auto* m : micros)
        m->perdre();
    oublierTout();
    // oublierTout leaves these two alone. Kept, they would give the next server the defaults and
    // rate of the old one until it sends its own.
    defauts.clear();
    reglages.clear();
    if (registre) {
        spa_hook_remove(&ecouteRegistre);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registre));
        registre = nullptr;
    }
    // Put aside, not disconnected: this runs inside an event of that very core, and streams not
    // yet destroyed still depend on it.
    if (coeur) {
        spa_hook_remove(&ecouteCoeur);
        coeursPerdus.push_back(coeur);
        coeur = nullptr;
    }
    // A reconnection that was under way is abandoned, so its number can no longer match.
    etapeRedemarrage = 0;
    reessayer(true);
    // Publishes the disconnected state, and the signal frees those who wait for an answer that
    // will not come.
    programmerPublication();
    pw_thread_loop_signal(boucle, false);
}

void SonPipeWire::Interne::reessayer(bool oui) {
    if (!minuterie)
        return;
    // Every 500 ms when on; a delay of zero disarms the timer.
    timespec valeur{0, oui ? 500000000 : 0}, intervalle{0, oui ? 500000000 : 0};
    pw_loop_update_timer(pw_thread_loop_get_loop(boucle), minuterie, &valeur, &intervalle, false);
}

void SonPipeWire::Interne::oublierTout() {
    // The proxies go before the tables are emptied, since the tables contain the hooks the proxies
    // refer to. Links have no proxy of their own.
    for (auto& [id, n] : noeuds)
        if (n.proxy)
            pw_proxy_destroy(n.proxy);
    for (auto* table : {&clients, &peripheriques})
        for (auto& [id, o] : *table)
            if (o.proxy)
                pw_proxy_destroy(o.proxy);
    for (auto& [id, m] : metadonnees)
        if (m.proxy)
            pw_proxy_destroy(m.proxy);
    for (auto& [id, p] : ports)
        if (p.proxy)
            pw_proxy_destroy(p.proxy);
    noeuds.clear();
    clients.clear();
    peripheriques.clear();
    metadonnees.clear();
    ports.clear();
    liens.clear();
}

// ---------------------------------------------------------------------------

namespace {

class AbonnementPW final : public AbonnementSon {
public:
    AbonnementPW(std::weak_ptr<SonPipeWire::Interne::Ecouteurs> ecouteurs, std::uint64_t cle)
        : ecouteurs_(std::move(ecouteurs)), cle_(cle) {}
    ~AbonnementPW() override {
        // The lock waits for a broadcast in progress on the loop thread: once the subscription is
        // destroyed from another thread, its listener will not be called again.
        if (auto e = ecouteurs_.lock()) {
            std::lock_guard garde(e->verrou);
            e->table.erase(cle_);
        }
    }

private:
    std::weak_ptr<SonPipeWire::Interne::Ecouteurs> ecouteurs_;
    std::uint64_t cle_;
};

}  // namespace

SonPipeWire::SonPipeWire(int attenteMs, const QString& serveur) : d_(std::make_unique<Interne>()) {
    // PipeWire is initialised once for the process, however many layers are created.
    static std::once_flag initialise;
    std::call_once(initialise, [] { pw_init(nullptr, nullptr); });

    d_->serveur = serveur.toStdString();
    d_->boucle = pw_thread_loop_new("quorel-son", nullptr);
    // The constructor does not report a failure. It leaves a layer without a loop, which the
    // public methods answer with an absent server or an empty state.
    if (!d_->boucle)
        return;
    pw_loop* boucle = pw_thread_loop_get_loop(d_->boucle);
    d_->contexte = pw_context_new(boucle, nullptr, 0);
    if (!d_->contexte)
        return;
    // The event and the timers are created before the loop starts, while no other thread can touch
    // it.
    d_->publication = pw_loop_add_event(
        boucle, [](void* donnees, uint64_t) { interne(donnees)->publier(); }, d_.get());
    d_->minuterie = pw_loop_add_timer(
        boucle,
        [](void* donnees, uint64_t) {
            auto* d = interne(donnees);
            // Does nothing if a connection already exists. A failed attempt leaves the timer
            // running for the next half second.
            if (d->coeur || !d->connecter())
                return;
            qCInfo(lcSon) << "serveur de son retrouvé";
            d->reessayer(false);
            // Begins the two round trips that evenementsCoeur follows; the restart is announced at
            // the end of the second.
            d->etapeRedemarrage = 1;
            d->seqRedemarrage = pw_core_sync(d->coeur, PW_ID_CORE, 0);
        },
        d_.get());
    d_->relance = pw_loop_add_timer(
        boucle, [](void* donnees, uint64_t) { interne(donnees)->programmerPublication(); }, d_.get());
    if (pw_thread_loop_start(d_->boucle) < 0)
        return;

    // The loop has its own thread from here on, so calls to PipeWire go under its lock.
    pw_thread_loop_lock(d_->boucle);
    const bool connecte = d_->connecter();
    if (!connecte) {
        qCWarning(lcSon) << "pas de serveur de son joignable";
        d_->reessayer(true);
    }
    pw_thread_loop_unlock(d_->boucle);
    // Waits for the mirror, so that etat() is normally filled when the constructor returns. Done
    // after unlocking, since synchroniser takes the lock itself.
    if (connecte)
        synchroniser(attenteMs);
}

SonPipeWire::~SonPipeWire() {
    if (!d_->boucle)
        return;
    pw_thread_loop_lock(d_->boucle);
    // Walks a copy, because detruire removes the capture from the original set. The objects still
    // belong to their holders; only their streams go.
    for (auto* c : std::set<CaptureEuxPW*>(d_->captures))
        c->detruire();
    for (auto* c : std::set<CaptureMicroPW*>(d_->micros))
        c->detruire();
    // From the leaves to the root: proxies, registry, core. The cores of lost servers follow, now
    // that no stream hangs on them.
    d_->oublierTout();
    if (d_->registre) {
        spa_hook_remove(&d_->ecouteRegistre);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(d_->registre));
    }
    if (d_->coeur) {
        spa_hook_remove(&d_->ecouteCoeur);
        pw_core_disconnect(d_->coeur);
    }
    for (pw_core* perdu : d_->coeursPerdus)
        pw_core_disconnect(perdu);
    // The lock has to be released before the stop, which waits for the thread to end; that thread
    // could otherwise be stuck waiting for the lock.
    pw_thread_loop_unlock(d_->boucle);
    pw_thread_loop_stop(d_->boucle);
    // The thread has ended, so its sources can go without a lock. The context goes before the loop
    // it runs on.
    if (d_->publication)
        pw_loop_destroy_source(pw_thread_loop_get_loop(d_->boucle), d_->publication);
    if (d_->minuterie)
        pw_loop_destroy_source(pw_thread_loop_get_loop(d_->boucle), d_->minuterie);
    if (d_->relance)
        pw_loop_destroy_source(pw_thread_loop_get_loop(d_->boucle), d_->relance);
    if (d_->contexte)
        pw_context_destroy(d_->contexte);
    pw_thread_loop_destroy(d_->boucle);
}

bool SonPipeWire::synchroniser(int attenteMs) {
    if (!d_->boucle)
        return false;
    pw_thread_loop_lock(d_->boucle);
    // While disconnected there is nothing to wait for; the timer goes on trying by itself.
    if (!d_->coeur) {
        pw_thread_loop_unlock(d_->boucle);
        return false;
    }
    bool ok = true;
    // Deux allers-retours : le second couvre les réponses aux liaisons faites
    // pendant le premier.
    for (int tour = 0; tour < 2 && ok; ++tour) {
        if (!d_->connecte) {
            ok = false;
            break;
        }
        const int seq = pw_core_sync(d_->coeur, PW_ID_CORE, 0);
        timespec limite{};
        pw_thread_loop_get_time(d_->boucle, &limite, std::int64_t(attenteMs) * SPA_NSEC_PER_MSEC);
        // A loop, because the signal also comes for refusals, publications and other round trips.
        // Each turn has its own deadline and so does the publication below: with 1000 ms, the call
        // can last close to 3 s.
        while (d_->connecte && d_->seqRecue < seq) {
            if (pw_thread_loop_timed_wait_full(d_->boucle, &limite) != 0) {
                ok = false;
                break;
            }
        }
        ok = ok && d_->connecte;
    }
    // La publication se fait sur le fil de la boucle, comme toujours.
    const std::uint64_t avant = d_->publications;
    // Asked for even after a timeout, so that the state reflects what has been received. It does
    // not weigh on the result, which only speaks of the round trips.
    d_->programmerPublication();
    timespec limite{};
    pw_thread_loop_get_time(d_->boucle, &limite, std::int64_t(attenteMs) * SPA_NSEC_PER_MSEC);
    while (d_->publications == avant)
        if (pw_thread_loop_timed_wait_full(d_->boucle, &limite) != 0)
            break;
    pw_thread_loop_unlock(d_->boucle);
    return ok;
}

std::shared_ptr<const EtatSon> SonPipeWire::etat() const {
    std::lock_guard garde(d_->verrouEtat);
    return d_->etat;
}

std::unique_ptr<AbonnementSon> SonPipeWire::ecouter(Ecouteur ecouteur) {
    // The listeners have their own lock, so subscribing works even without a loop or a server.
    std::lock_guard garde(d_->ecouteurs->verrou);
    const auto cle = d_->ecouteurs->suivant++;
    d_->ecouteurs->table.emplace(cle, std::move(ecouteur));
    return std::make_unique<AbonnementPW>(d_->ecouteurs, cle);
}

std::unique_ptr<CaptureSon> SonPipeWire::ouvrirMicro(const QString& uid, RappelCapture rappel, ErreurSon* erreur) {
    auto echouer = [&](ErreurSon e) -> std::unique_ptr<CaptureSon> {
        if (erreur)
            *erreur = e;
        return nullptr;
    };
    if (!d_->boucle)
        return echouer(ErreurSon::serveurAbsent);
    pw_thread_loop_lock(d_->boucle);
    if (!d_->connecte || !d_->coeur) {
        pw_thread_loop_unlock(d_->boucle);
        return echouer(ErreurSon::serveurAbsent);
    }
    // Computed on the spot: the published state can lag behind the mirror when a publication is
    // pending. The device found below lives in this local copy.
    const auto etat = d_->construire();
    const AppareilSon* a = etat.appareil(uid);
    if (!a || a->canauxEntree < 1 || !a->vivant) {
        pw_thread_loop_unlock(d_->boucle);
        return echouer(ErreurSon::appareilIntrouvable);
    }
    // Les positions des canaux de l'appareil, dans l'ordre de ses ports.
    std::vector<std::pair<std::uint32_t, std::string>> canaux;
    for (const auto& [id, port] : d_->ports)
        if (port.noeud == a->objet && port.sortie && !port.surveillance)
            canaux.emplace_back(port.numero, port.canal);
    // By port number: (1, FR) and (0, FL) give FL, FR, the order in which the channels are
    // interleaved.
    std::sort(canaux.begin(), canaux.end());
    std::vector<std::string> positions;
    for (const auto& [numero, canal] : canaux)
        positions.push_back(canal);
    auto capture = std::make_unique<CaptureMicroPW>(d_.get(), rappel);
    const ErreurSon issue = capture->construire(*a, positions);
    // Unlocked before the result is examined. On failure the capture is destroyed on the way out,
    // and its destructor takes the lock itself.
    pw_thread_loop_unlock(d_->boucle);
    if (issue != ErreurSon::aucune)
        return echouer(issue);
    if (erreur)
        *erreur = ErreurSon::aucune;
    return capture;
}

std::unique_ptr<CaptureEux> SonPipeWire::creerCaptureEux(const PorteeSon& portee, RappelCapture rappel,
                                                         ErreurSon* erreur) {
    if (!d_->boucle) {
        if (erreur)
            *erreur = ErreurSon::serveurAbsent;
        return nullptr;
    }
    pw_thread_loop_lock(d_->boucle);
    const bool connecte = d_->connecte && d_->coeur;
    // Built even without a server: with no filter created, its destructor has nothing to undo.
    auto capture = std::make_unique<CaptureEuxPW>(d_.get(), portee, rappel);
    const ErreurSon issue = connecte ? capture->construire() : ErreurSon::serveurAbsent;
    pw_thread_loop_unlock(d_->boucle);
    if (issue != ErreurSon::aucune) {
        if (erreur)
            *erreur = issue;
        return nullptr;
    }
    if (erreur)
        *erreur = ErreurSon::aucune;
    return capture;
}

}  // namespace Plateforme
