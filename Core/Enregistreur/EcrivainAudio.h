#pragma once
// L'écrivain du son d'une réunion quand rien n'est transcrit en direct : un
// fichier FLAC 16 kHz mono 16 bits dans le dossier audio des réunions. Chaque
// trame encodée part aussitôt au système : un processus tué ne perd que le
// bloc en cours d'encodage (moins d'une seconde), et le fichier laissé reste
// un flux valide, d'en-tête incomplet. `terminer` complète l'en-tête.

#include "Core/Captation/TypesCaptation.h"

#include <QtCore/QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Enregistrement {

class EcrivainAudio final : public Captation::PuitsFichier {
public:
    // L'échec de la création ; `what` est le texte montré.
    class ErreurEcriture final : public std::exception {
    public:
        enum class Cas { formatIndisponible, fichier };
        ErreurEcriture(Cas cas, QString texte);
        static ErreurEcriture formatIndisponible();
        // Le fichier ne peut être créé ou son en-tête écrit (`numero` : errno).
        static ErreurEcriture fichier(int numero);
        Cas cas() const { return cas_; }
        const QString& texte() const { return texte_; }
        const char* what() const noexcept override { return utf8_.c_str(); }

    private:
        Cas cas_;
        QString texte_;
        std::string utf8_;
    };

    // La cause d'une erreur du système (errno) en français, sans majuscule
    // ni point : « le disque est plein ».
    static QString cause(int numero);

    static constexpr int kDebit = 16000;
    static constexpr std::size_t kBloc = 1600;
    static constexpr unsigned kCompression = 5;
    // 64 ms par trame : la première est sur le disque peu après le début.
    static constexpr unsigned kTailleDeBloc = 1024;
    // Là où commence la première trame, après l'en-tête et son bourrage.
    static constexpr unsigned kDebutDuSon = 4096;

    // Crée le fichier "quorel-reunion-" + UUID + ".flac" dans `dossier` ;
    // lève ErreurEcriture.
    explicit EcrivainAudio(const QString& dossier);
    ~EcrivainAudio() override;
    EcrivainAudio(const EcrivainAudio&) = delete;
    EcrivainAudio& operator=(const EcrivainAudio&) = delete;

    const QString& chemin() const { return chemin_; }

    // Sur la file du traitement : échantillons flottants mono à 16 kHz,
    // bornés à [-1, 1] et arrondis à 16 bits ; rien n'est alloué ici.
    void ecrire(const float* echantillons, std::size_t nombre) override;

    // Appelé une fois, sur le fil qui écrit, à la première erreur d'écriture,
    // avec sa cause (`cause`) ; ce qui était écrit reste dans le fichier.
    std::function<void(const QString&)> surErreur;

    // Ferme le fichier, en complète l'en-tête et rend son chemin quand il
    // tient au moins un échantillon.
    std::optional<QString> terminer();
    // Ferme le fichier et l'efface ; aucune erreur.
    void effacer();

    // La cause de la première erreur d'écriture, vide sans erreur.
    QString erreur() const;
    // Les échantillons déjà dans le fichier, en trames entières.
    std::uint64_t echantillonsEcrits() const { return ecrits_; }

    // Vrai quand le fichier est un flux FLAC qui tient au moins une trame.
    static bool tientDuSon(const QString& chemin);
    // Un fichier laissé sans sa fin (processus tué, disque plein) dit 0
    // échantillon dans son en-tête : le complète en place (nombre
    // d'échantillons et empreinte MD5 de ses trames entières, comme
    // l'encodeur les écrit à la fin) ; rien pour un en-tête déjà complet. Lit
    // tout le fichier : hors du fil principal. Faux si le fichier ne se lit
    // ou ne s'écrit pas.
    static bool completerLEntete(const QString& chemin);

    // Rappels de l'encodeur.
    struct Rappels;

private:
    void fermer();
    void echouer(int numero);

    QString chemin_;
    int fd_ = -1;
    struct Flac;
    std::unique_ptr<Flac> flac_;
    std::vector<std::int32_t> tampon_;
    std::uint64_t position_ = 0;
    std::uint64_t ecrits_ = 0;
    std::atomic<int> erreur_{0};
    bool ouvert_ = false;
};

}  // namespace Enregistrement
