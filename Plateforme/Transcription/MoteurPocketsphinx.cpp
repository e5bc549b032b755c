#include "Plateforme/Transcription/MoteurPocketsphinx.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#include <sphinxbase/ngram_model.h>
#include <unicode/locid.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Plateforme {

namespace {

constexpr double debitModele = 16000;
constexpr double tramesParSeconde = 100;  // -frate par défaut
// Les trames sans voix qui ferment un énoncé : la pause entre deux phrases.
constexpr const char* kSilenceFinale = "30";
// Le faisceau du passage d'un phonème au suivant et celui du dernier phonème
// d'un mot (1e-48 et 1e-40 par défaut) : sur une voix bruitée, deux fois moins
// de canaux cherchés ; les phrases gardent leurs mots, 1e-30 en perd.
constexpr const char* kFaisceauDesPhonemes = "1e-35";
// Les états actifs d'une trame au plus (30 000 par défaut) : avec ce faisceau,
// 4 000 gardent les mots des phrases (à 1e-48, 7 000 en perdaient ; 3 000
// en perdent).
constexpr const char* kEtatsParTrame = "4000";
// La fenêtre, en trames, où la seconde passe cherche le mot suivant parmi les
// sorties de la première (25 par défaut) : à 10, les mêmes phrases pour un
// décodage d'un dixième moins cher ; à 5, des mots changent.
constexpr const char* kFenetreSecondePasse = "10";
// Le faisceau des sorties de mot (7e-29 par défaut), dans chacune des deux
// passes : à 1e-24, les mêmes phrases, chaque passe un vingtième de décodage
// en moins.
constexpr const char* kFaisceauDesMots = "1e-24";

QString sousDossier() {
    return QStringLiteral("pocketsphinx/model");
}

// Le journal de la bibliothèque est un état du processus : un "-logfn" par
// décodeur ouvre un fichier et ferme celui d'avant, qu'un autre fil ferme
// aussi ou écrit encore (deux fclose du même FILE, des fils bloqués sur ses
// verrous). Il se coupe donc une fois, avant le premier fil d'analyse.
void couperLeJournal() {
    static std::once_flag une;
    std::call_once(une, [] { err_set_logfp(nullptr); });
}

// La mise en route et la libération d'un décodeur passent une à une dans le
// processus : elles écrivent des tables globales de la bibliothèque. Le
// décodage aussi, le modèle de langage étant partagé (ses caches de
// recherche s'écrivent à chaque mot).
std::timed_mutex& verrouDesDecodeurs() {
    static std::timed_mutex verrou;
    return verrou;
}

// Ce que les décodeurs d'un même modèle partagent, chargé une fois pour tous
// (deux voies, deux décodeurs) : le modèle de langage, et le dictionnaire
// réduit aux mots que ce modèle connaît (les seuls que la recherche peut
// rendre), écrit dans un fichier en mémoire. Libéré avec le dernier décodeur ;
// sous le verrou des décodeurs.
class ModeleCharge {
public:
    ~ModeleCharge() {
        if (langage_)
            ngram_model_free(langage_);
        if (logmath_)
            logmath_free(logmath_);
        if (dictionnaire_ >= 0)
            close(dictionnaire_);
    }

    static std::shared_ptr<ModeleCharge> pour(const ModelePocketsphinx& modele, cmd_ln_t* config) {
        static std::map<QString, std::weak_ptr<ModeleCharge>> charges;
        const QString cle = modele.langage + u'\n' + modele.dictionnaire;
        if (auto deja = charges[cle].lock())
            return deja;
        auto m = std::shared_ptr<ModeleCharge>(new ModeleCharge);
        // Le même logarithme que celui du décodeur (ps_init) : les mêmes scores.
        m->logmath_ = logmath_init(cmd_ln_float32_r(config, "-logbase"), 0, cmd_ln_boolean_r(config, "-bestpath"));
        m->langage_ = m->logmath_
                          ? ngram_model_read(config, modele.langage.toLocal8Bit().constData(), NGRAM_AUTO, m->logmath_)
                          : nullptr;
        if (!m->langage_ || !m->ecrireLeDictionnaire(modele.dictionnaire))
            return nullptr;
        charges[cle] = m;
        return m;
    }

    ngram_model_t* langage() const { return langage_; }
    QByteArray cheminDuDictionnaire() const { return "/proc/self/fd/" + QByteArray::number(dictionnaire_); }

private:
    ModeleCharge() = default;

    // Les entrées du dictionnaire dont le mot (sans son numéro de
    // prononciation) est dans le modèle de langage.
    bool ecrireLeDictionnaire(const QString& chemin) {
        QFile entree(chemin);
        if (!entree.open(QIODevice::ReadOnly))
            return false;
        QByteArray garde;
        const std::int32_t inconnu = ngram_unknown_wid(langage_);
        while (!entree.atEnd()) {
            const QByteArray ligne = entree.readLine();
            QByteArray mot = ligne.simplified().split(' ').value(0);
            if (const auto p = mot.indexOf('('); p > 0)
                mot.truncate(p);
            if (!mot.isEmpty() && ngram_wid(langage_, mot.constData()) != inconnu)
                garde += ligne.endsWith('\n') ? ligne : ligne + '\n';
        }
        dictionnaire_ = memfd_create("quorel-dictionnaire", MFD_CLOEXEC);
        if (dictionnaire_ < 0)
            return false;
        for (qsizetype ecrits = 0; ecrits < garde.size();) {
            const auto n = write(dictionnaire_, garde.constData() + ecrits, std::size_t(garde.size() - ecrits));
            if (n <= 0)
                return false;
            ecrits += n;
        }
        return true;
    }

    logmath_t* logmath_ = nullptr;
    ngram_model_t* langage_ = nullptr;
    int dictionnaire_ = -1;
};

}  // namespace

QStringList dossiersDeDonnees() {
    QStringList dossiers;
    QString maison = qEnvironmentVariable("XDG_DATA_HOME");
    if (maison.isEmpty() || !QDir::isAbsolutePath(maison))
        maison = QDir::homePath() + QStringLiteral("/.local/share");
    dossiers << maison;
    QString autres = qEnvironmentVariable("XDG_DATA_DIRS");
    if (autres.isEmpty())
        autres = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const auto& d : autres.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d))
            dossiers << d;
    return dossiers;
}

QStringList nomsDeModele(const QString& id) {
    const QString bas = id.toLower().replace(u'_', u'-');
    QStringList noms{bas};
    const auto tiret = bas.indexOf(u'-');
    if (tiret > 0)
        noms << bas.left(tiret);
    return noms;
}

namespace {

bool nomSur(const QString& nom) {
    if (nom.isEmpty() || nom.size() > 35)
        return false;
    for (QChar c : nom)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-')
            return false;
    return true;
}

std::optional<ModelePocketsphinx> lireDossier(const QString& chemin) {
    const QDir dossier(chemin);
    if (!dossier.exists())
        return std::nullopt;
    ModelePocketsphinx m;
    m.dossier = dossier.absolutePath();
    const auto entrees = dossier.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const auto& e : entrees) {
        if (e.isDir() && m.acoustique.isEmpty() && QFileInfo::exists(e.absoluteFilePath() + QStringLiteral("/mdef")))
            m.acoustique = e.absoluteFilePath();
        else if (e.isFile() && e.fileName().endsWith(QStringLiteral(".dict")) && m.dictionnaire.isEmpty())
            m.dictionnaire = e.absoluteFilePath();
    }
    // Le modèle de langage des mots : pas celui des phonèmes ("-phone.lm.bin").
    for (const auto& e : entrees) {
        const auto nom = e.fileName();
        if (e.isFile() && nom.endsWith(QStringLiteral(".lm.bin")) && !nom.endsWith(QStringLiteral("-phone.lm.bin"))) {
            m.langage = e.absoluteFilePath();
            break;
        }
    }
    if (m.acoustique.isEmpty() || m.dictionnaire.isEmpty() || m.langage.isEmpty())
        return std::nullopt;
    return m;
}

}  // namespace

std::optional<ModelePocketsphinx> trouverModele(const QString& id) {
    const auto noms = nomsDeModele(id);
    for (const auto& nom : noms) {
        if (!nomSur(nom))
            return std::nullopt;
        for (const auto& d : dossiersDeDonnees())
            if (auto m = lireDossier(d + u'/' + sousDossier() + u'/' + nom))
                return m;
    }
    return std::nullopt;
}

QString etiquetteDe(const QString& nomDeDossier) {
    UErrorCode statut = U_ZERO_ERROR;
    const auto locale = icu::Locale::forLanguageTag(nomDeDossier.toStdString(), statut);
    if (U_FAILURE(statut) || locale.isBogus())
        return nomDeDossier;
    statut = U_ZERO_ERROR;
    const std::string etiquette = locale.toLanguageTag<std::string>(statut);
    if (U_FAILURE(statut) || etiquette.empty() || etiquette == "und")
        return nomDeDossier;
    return QString::fromStdString(etiquette);
}

std::vector<QString> MoteurPocketsphinx::languesOffertes() const {
    std::vector<QString> langues{QStringLiteral("fr-FR")};
    std::set<QString> vues{QStringLiteral("fr-fr")};
    for (const auto& d : dossiersDeDonnees()) {
        const QDir dossier(d + u'/' + sousDossier());
        for (const auto& nom : dossier.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!nomSur(nom))
                continue;
            const auto id = etiquetteDe(nom);
            if (vues.insert(id.toLower()).second)
                langues.push_back(id);
        }
    }
    return langues;
}

std::vector<QString> MoteurPocketsphinx::languesInstallees() const {
    std::vector<QString> installees;
    for (const auto& id : languesOffertes())
        if (trouverModele(id))
            installees.push_back(id);
    return installees;
}

std::optional<QString> MoteurPocketsphinx::equivalente(const QString& id) const {
    const auto offertes = languesOffertes();
    for (const auto& l : offertes)
        if (l.compare(id, Qt::CaseInsensitive) == 0)
            return l;
    const auto langue = nomsDeModele(id).constLast();
    for (const auto& l : offertes)
        if (nomsDeModele(l).constLast() == langue)
            return l;
    return std::nullopt;
}

std::optional<FormatMoteur> MoteurPocketsphinx::formatVoulu(const QString& id) const {
    if (!trouverModele(id))
        return std::nullopt;
    return FormatMoteur{debitModele, FormatMoteur::Echantillon::entier16};
}

InstallationModele MoteurPocketsphinx::installer(const QString& id) {
    if (trouverModele(id))
        return {InstallationModele::Genre::installe, {}};
    return {InstallationModele::Genre::echec,
            QStringLiteral("aucun modèle pour %1 dans %2").arg(id, dossiersDeDonnees().join(u':'))};
}

QString MoteurPocketsphinx::remede(const QString& id) const {
    const auto nom = nomsDeModele(id).constFirst();
    QString maison = qEnvironmentVariable("XDG_DATA_HOME");
    if (maison.isEmpty())
        maison = QStringLiteral("~/.local/share");
    return QStringLiteral(
               "Placez les fichiers du modèle (un dossier de modèle acoustique, un fichier .dict et un "
               "fichier .lm.bin) dans le dossier %1/pocketsphinx/model/%2, puis réessayez.")
        .arg(maison, nom);
}

// Une analyse : un fil qui décode les blocs dans l'ordre. La détection de la
// voix ouvre un énoncé ; tant qu'il est ouvert, des résultats provisoires ;
// quand elle le ferme (0,3 s sans voix), ou quand il a duré `kEnonceMaxS`,
// le résultat définitif et ses mots : une parole sans pause se fige quand
// même au fil de l'eau. Hors d'un énoncé, les blocs d'écho ne se décodent
// pas : les derniers (`MoteurPocketsphinx::kAvanceEchoS`) attendent, donnés
// d'abord au bloc suivant qui n'en est pas, pour que son premier mot garde
// son début (un bloc muet les oublie) ; dans un énoncé, ils comptent pour du
// silence. Le temps d'un mot
// se lit sur la position des blocs décodés (`Troncon`).
namespace {

class AnalysePocketsphinx final : public AnalyseMoteur {
public:
    explicit AnalysePocketsphinx(std::optional<ModelePocketsphinx> modele) : modele_(std::move(modele)) {}

    ~AnalysePocketsphinx() override {
        annuler();
        if (fil_.joinable())
            fil_.join();
    }

    bool demarrer(SurResultat surResultat, SurEchec surEchec, QString* erreur) override {
        std::lock_guard verrou(m_);
        if (fil_.joinable()) {
            if (erreur)
                *erreur = QStringLiteral("L'analyse est déjà en route.");
            return false;
        }
        if (!modele_) {
            if (erreur)
                *erreur = QStringLiteral("Aucun modèle de transcription pour cette langue.");
            return false;
        }
        surResultat_ = std::move(surResultat);
        surEchec_ = std::move(surEchec);
        couperLeJournal();
        fil_ = std::thread([this] { tourner(); });
        return true;
    }

    void fournir(BlocMoteur bloc) override {
        {
            std::lock_guard verrou(m_);
            if (entreeFinie_ || annule_)
                return;
            blocs_.push_back(std::move(bloc));
        }
        cv_.notify_one();
    }

    void finirEntree() override {
        {
            std::lock_guard verrou(m_);
            entreeFinie_ = true;
        }
        cv_.notify_one();
    }

    void finaliser(std::function<void(bool)> fini) override {
        std::optional<bool> deja;
        {
            std::lock_guard verrou(m_);
            entreeFinie_ = true;
            if (termine_ || annule_ || !fil_.joinable())
                deja = termine_ && !annule_ && !echoue_;
            else
                fini_ = std::move(fini);
        }
        cv_.notify_one();
        if (deja && fini)
            fini(*deja);
    }

    void annuler() override {
        std::function<void(bool)> fini;
        {
            std::lock_guard verrou(m_);
            if (annule_)
                return;
            annule_ = true;
            fini = std::move(fini_);
            fini_ = {};
        }
        cv_.notify_one();
        if (fini)
            fini(false);
    }

private:
    // Le verrou des décodeurs, attendu tant que l'analyse n'est pas annulée.
    std::optional<std::unique_lock<std::timed_mutex>> prendreLeVerrou() {
        std::unique_lock verrou(verrouDesDecodeurs(), std::defer_lock);
        while (!verrou.try_lock_for(std::chrono::milliseconds(50)))
            if (annule_.load())
                return std::nullopt;
        return verrou;
    }

    void liberer(ps_decoder_t* ps, cmd_ln_t* config) {
        std::lock_guard verrou(verrouDesDecodeurs());
        if (ps)
            ps_free(ps);
        if (config)
            cmd_ln_free_r(config);
        charge_.reset();
    }

    void tourner() {
        pthread_setname_np(pthread_self(), "transcription");
        cmd_ln_t* config = nullptr;
        ps_decoder_t* ps = nullptr;
        bool pret = false;
        {
            auto verrou = prendreLeVerrou();
            if (!verrou)
                return;
            // Le modèle de langage et le dictionnaire réduit, partagés :
            // d'abord chargés (ou repris), puis le décodeur, puis sa recherche.
            const QByteArray acoustique = modele_->acoustique.toLocal8Bit();
            config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustique.constData(), "-vad_postspeech",
                                 kSilenceFinale, "-maxhmmpf", kEtatsParTrame, "-pbeam", kFaisceauDesPhonemes, "-lpbeam",
                                 kFaisceauDesPhonemes, "-fwdflatsfwin", kFenetreSecondePasse, "-wbeam",
                                 kFaisceauDesMots, "-fwdflatwbeam", kFaisceauDesMots, nullptr);
            charge_ = config ? ModeleCharge::pour(*modele_, config) : nullptr;
            if (charge_) {
                cmd_ln_set_str_r(config, "-dict", charge_->cheminDuDictionnaire().constData());
                ps = ps_init(config);
            }
            pret = ps && ps_set_lm(ps, "langage", charge_->langage()) >= 0 && ps_set_search(ps, "langage") >= 0 &&
                   ps_start_stream(ps) >= 0 && ps_start_utt(ps) >= 0;
        }
        if (!pret) {
            liberer(ps, config);
            echouer(QStringLiteral("Le modèle de transcription n'a pas pu être chargé."));
            return;
        }
        bool ouvert = false;
        std::deque<BlocMoteur> avance;
        std::int64_t ouvertDepuis = 0;
        std::int64_t depuisProvisoire = 0;
        QString dernierProvisoire;
        std::vector<std::int16_t> echantillons;
        for (;;) {
            std::optional<BlocMoteur> bloc;
            {
                std::unique_lock verrou(m_);
                cv_.wait(verrou, [&] { return annule_ || !blocs_.empty() || entreeFinie_; });
                if (annule_)
                    break;
                if (!blocs_.empty()) {
                    bloc = std::move(blocs_.front());
                    blocs_.pop_front();
                }
            }
            if (!bloc) {
                // L'entrée est finie et tout a été décodé.
                {
                    std::lock_guard decodage(verrouDesDecodeurs());
                    ps_end_utt(ps);
                    if (ouvert)
                        rendreDefinitif(ps);
                }
                std::function<void(bool)> fini;
                {
                    std::lock_guard verrou(m_);
                    termine_ = true;
                    fini = std::move(fini_);
                    fini_ = {};
                }
                if (fini)
                    fini(true);
                break;
            }
            if (bloc->echo && !ouvert) {
                avance.push_back(std::move(*bloc));
                std::int64_t gardees = 0;
                for (const auto& b : avance)
                    gardees += b.trames();
                if (gardees - avance.front().trames() >= std::int64_t(MoteurPocketsphinx::kAvanceEchoS * debitModele))
                    avance.pop_front();
                continue;
            }
            std::lock_guard decodage(verrouDesDecodeurs());
            // Dans un énoncé, l'écho compte pour du silence : l'énoncé se
            // ferme comme à une pause, et le silence ne se cherche pas.
            if (bloc->echo) {
                std::fill(bloc->entiers.begin(), bloc->entiers.end(), std::int16_t(0));
                std::fill(bloc->flottants.begin(), bloc->flottants.end(), 0.0f);
            }
            // Un bloc muet n'a pas de début de mot à garder : l'écho d'avant
            // n'est plus contre la voix qui viendra.
            if (!ouvert && muet(*bloc))
                avance.clear();
            bool rate = false;
            while (!avance.empty() && !rate) {
                rate = !decoder(ps, avance.front(), echantillons);
                avance.pop_front();
            }
            if (rate || !decoder(ps, *bloc, echantillons)) {
                echouer(QStringLiteral("Le décodage de la parole a échoué."));
                break;
            }
            const bool parole = ps_get_in_speech(ps);
            if (parole && !ouvert) {
                ouvert = true;
                ouvertDepuis = fournies_;
                depuisProvisoire = fournies_;
                dernierProvisoire.clear();
            }
            const bool tropLong =
                ouvert && fournies_ - ouvertDepuis >= std::int64_t(MoteurPocketsphinx::kEnonceMaxS * debitModele);
            if (ouvert && (!parole || tropLong)) {
                ps_end_utt(ps);
                rendreDefinitif(ps);
                ouvert = false;
                if (ps_start_utt(ps) < 0) {
                    echouer(QStringLiteral("Le décodage de la parole a échoué."));
                    break;
                }
            } else if (ouvert && fournies_ - depuisProvisoire >= std::int64_t(debitModele / 2)) {
                depuisProvisoire = fournies_;
                auto r = lire(ps, false);
                if (r && r->texte != dernierProvisoire) {
                    dernierProvisoire = r->texte;
                    rendre(*r);
                }
            }
        }
        liberer(ps, config);
    }

    // Le bloc se tait presque : -60 dBFS en moyenne au plus.
    static bool muet(const BlocMoteur& bloc) {
        double e = 0;
        for (const auto x : bloc.entiers)
            e += double(x) * double(x) / (32768.0 * 32768.0);
        for (const auto x : bloc.flottants)
            e += double(x) * double(x);
        return e <= 1e-6 * double(bloc.trames());
    }

    // Donne un bloc au décodeur ; faux quand il échoue.
    bool decoder(ps_decoder_t* ps, const BlocMoteur& bloc, std::vector<std::int16_t>& echantillons) {
        const std::int16_t* donnees = bloc.entiers.data();
        std::size_t n = bloc.entiers.size();
        if (n == 0 && !bloc.flottants.empty()) {
            echantillons.resize(bloc.flottants.size());
            for (std::size_t i = 0; i < echantillons.size(); ++i)
                echantillons[i] = std::int16_t(std::clamp(std::lround(bloc.flottants[i] * 32767.0f), -32768L, 32767L));
            donnees = echantillons.data();
            n = echantillons.size();
        }
        if (n == 0)
            return true;
        if (troncons_.empty() || bloc.debut != finDecodee_)
            troncons_.push_back({fournies_, bloc.debut});
        if (ps_process_raw(ps, donnees, n, FALSE, FALSE) < 0)
            return false;
        fournies_ += std::int64_t(n);
        finDecodee_ = bloc.debut + std::int64_t(n);
        return true;
    }

    // Le temps d'une trame du décodeur, en secondes du moteur : sa place dans
    // le tronçon de blocs décodés d'affilée qui la contient.
    double tempsDeLaTrame(int trame) const {
        const auto echantillon = std::int64_t(std::llround(trame * debitModele / tramesParSeconde));
        auto it = std::upper_bound(troncons_.begin(), troncons_.end(), echantillon,
                                   [](std::int64_t e, const Troncon& t) { return e < t.fourni; });
        if (it != troncons_.begin())
            --it;
        if (it == troncons_.end())
            return double(echantillon) / debitModele;
        return double(it->flux + echantillon - it->fourni) / debitModele;
    }

    // Le résultat de l'énoncé en cours : ses mots sans les bruits ni les
    // silences, leur forme sans numéro de prononciation.
    std::optional<ResultatMoteur> lire(ps_decoder_t* ps, bool final) {
        ResultatMoteur r;
        r.final = final;
        bool premier = true;
        for (ps_seg_t* seg = ps_seg_iter(ps); seg; seg = ps_seg_next(seg)) {
            QString mot = QString::fromUtf8(ps_seg_word(seg));
            if (mot.isEmpty() || mot.startsWith(u'<') || mot.startsWith(u'[') || mot.startsWith(QStringLiteral("++")))
                continue;
            if (const auto p = mot.indexOf(u'('); p > 0 && mot.endsWith(u')'))
                mot.truncate(p);
            int debut = 0, fin = 0;
            ps_seg_frames(seg, &debut, &fin);
            MotMoteur m{mot, tempsDeLaTrame(debut), tempsDeLaTrame(debut) + (fin + 1 - debut) / tramesParSeconde};
            if (premier) {
                r.debut = m.debut;
                premier = false;
            }
            r.fin = m.fin;
            if (!r.texte.isEmpty())
                r.texte += u' ';
            r.texte += mot;
            r.mots.push_back(std::move(m));
        }
        if (premier)
            return std::nullopt;
        // Les résultats se joignent sans rien entre eux : un définitif après
        // le premier commence par une espace.
        if (definitifs_ > 0)
            r.texte.prepend(u' ');
        if (!final)
            r.mots.clear();
        return r;
    }

    void rendreDefinitif(ps_decoder_t* ps) {
        if (auto r = lire(ps, true)) {
            rendre(*r);
            ++definitifs_;
        }
    }

    void rendre(const ResultatMoteur& r) {
        if (annule_.load())
            return;
        if (surResultat_)
            surResultat_(r);
    }

    void echouer(const QString& texte) {
        std::function<void(bool)> fini;
        {
            std::lock_guard verrou(m_);
            echoue_ = true;
            termine_ = true;
            fini = std::move(fini_);
            fini_ = {};
        }
        if (!annule_.load() && surEchec_)
            surEchec_(texte);
        if (fini)
            fini(false);
    }

    const std::optional<ModelePocketsphinx> modele_;
    std::shared_ptr<ModeleCharge> charge_;  // sous le verrou des décodeurs
    SurResultat surResultat_;
    SurEchec surEchec_;
    std::thread fil_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<BlocMoteur> blocs_;
    bool entreeFinie_ = false;
    std::atomic<bool> annule_{false};
    bool termine_ = false;
    bool echoue_ = false;
    std::function<void(bool)> fini_;
    // Sur le fil de l'analyse seulement. Un tronçon : les blocs décodés
    // d'affilée depuis l'échantillon `fourni` du décodeur, à la position `flux`.
    struct Troncon {
        std::int64_t fourni = 0;
        std::int64_t flux = 0;
    };
    std::vector<Troncon> troncons_;
    std::int64_t finDecodee_ = 0;
    std::int64_t fournies_ = 0;
    int definitifs_ = 0;
};

}  // namespace

std::unique_ptr<AnalyseMoteur> MoteurPocketsphinx::creerAnalyse(const QString& id) {
    return std::make_unique<AnalysePocketsphinx>(trouverModele(id));
}

namespace {
MoteurTranscription* installe = nullptr;
}

MoteurTranscription& MoteurTranscription::courant() {
    static MoteurPocketsphinx linux;
    return installe ? *installe : linux;
}

void MoteurTranscription::installer(MoteurTranscription* moteur) {
    installe = moteur;
}

}  // namespace Plateforme
