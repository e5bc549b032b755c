#pragma once
// L'enregistrement d'une dictée : le micro par défaut de la couche audio,
// ramené à 16 kHz mono 16 bits, écrit dans un fichier WAV dont l'en-tête est
// complété à l'arrêt ; 120 s au plus, un seul micro de dictée ouvert dans
// tout le programme. Les fichiers vont dans un dossier privé (0700, à nous)
// qui est le même à chaque lancement, pour que le balayage retrouve ceux
// qu'un lancement interrompu a laissés. La relecture d'un fichier dans un
// format voulu, et ses échantillons pour le service.

#include "Plateforme/Son/Son.h"
#include "Plateforme/Transcription/MoteurTranscription.h"
#include "Plateforme/Transcription/Reechantillonneur.h"

#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <set>

namespace Captation {
class AnneauAudio;
}
namespace Plateforme {
class Echeance;
}

class RefusDeDictee : public std::exception {
public:
    explicit RefusDeDictee(QString message) : message_(std::move(message)), octets_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return octets_.constData(); }

    static QString aucunMicro();
    static QString microRefuse();
    static QString dejaEnCours();
    static QString microOccupe();
    static QString illisible();

private:
    QString message_;
    QByteArray octets_;
};

struct MicroDeDictee {
    static inline bool ouvert = false;
};

class EnregistrementDeDictee {
public:
    // Lève RefusDeDictee, ou l'annulation quand `appelant` est déjà parti.
    static QCoro::Task<std::unique_ptr<EnregistrementDeDictee>> ouvrir(QObject* appelant,
                                                                       std::function<void()> surArret);
    ~EnregistrementDeDictee();
    EnregistrementDeDictee(const EnregistrementDeDictee&) = delete;
    EnregistrementDeDictee& operator=(const EnregistrementDeDictee&) = delete;

    // Arrête et ferme le fichier ; rien la seconde fois.
    void arreter();
    const QString& fichier() const { return fichier_; }
    bool clos() const { return clos_; }

    static void effacer(const QString& fichier);
    // Efface les fichiers de dictée que ce processus ne tient pas, seulement
    // dans l'instance qui tient le nom "fr.quorel.assistant" du bus.
    static void balayerLesOrphelins();
    static const std::set<QString>& vivants();

    // Le dossier des dictées ; aucun quand il ne peut pas être à nous seuls.
    static std::optional<QString> dossier();
    // Les tests : un autre dossier, une autre couche audio (sinon PipeWire).
    static void installerDossier(std::optional<QString> dossier);
    static void installerSon(std::shared_ptr<Plateforme::Son> son);

    static constexpr int dureeMaxMs = 120'000;

private:
    EnregistrementDeDictee() = default;
    void vider();
    bool ecrire(const float* mono, std::size_t n);
    void finir();
    void arretSpontane();
    void programmerReleve();

    QString fichier_;
    std::function<void()> surArret_;
    bool clos_ = false;
    bool arretSignale_ = false;
    std::shared_ptr<Plateforme::Son> son_;
    std::shared_ptr<void> prise_;
    std::unique_ptr<Plateforme::CaptureSon> capture_;
    std::shared_ptr<Captation::AnneauAudio> anneau_;
    std::unique_ptr<Plateforme::Reechantillonneur> vers16k_;
    QFile sortie_;
    std::int64_t ecrits_ = 0;
    bool enErreur_ = false;
    std::unique_ptr<Plateforme::Echeance> limite_;
    std::unique_ptr<Plateforme::Echeance> releve_;
    std::unique_ptr<QObject> contexte_;
    std::vector<float> mono_, converti_;
};

// Un fichier WAV ouvert en lecture (PCM 16 bits ou flottants 32 bits).
struct FichierAudio {
    QString chemin;
    double debit = 0;
    int canaux = 0;
    bool flottant = false;
    qint64 debutDonnees = 0;
    qint64 trames = 0;

    static std::optional<FichierAudio> ouvrir(const QString& chemin);
};

// Délivre un fichier dans le format voulu, bloc par bloc (une seconde).
class LecteurDeDictee {
public:
    // Aucun lecteur quand la conversion est impossible.
    static std::unique_ptr<LecteurDeDictee> creer(FichierAudio audio, Plateforme::FormatMoteur attendu);
    // Le bloc suivant, aucun à la fin ; lève RefusDeDictee sur une lecture ratée.
    std::optional<Plateforme::BlocMoteur> suivant();

private:
    LecteurDeDictee() = default;
    FichierAudio audio_;
    Plateforme::FormatMoteur attendu_;
    std::unique_ptr<Plateforme::Reechantillonneur> convertisseur_;
    std::uint32_t tramesParBloc_ = 1024;
    QFile fichier_;
    qint64 lues_ = 0;
    std::int64_t position_ = 0;
    bool fini_ = false;
};

namespace AudioDeDictee {

inline constexpr std::size_t echantillonsMax = 1'920'000;
// Les échantillons d'un fichier, 16 bits, mono, 16 kHz ; lève RefusDeDictee.
std::vector<std::int16_t> echantillons(const QString& fichier);

}  // namespace AudioDeDictee
