#pragma once
// La transcription en direct d'une voie sur l'appareil, et sa pompe : la
// captation pousse les blocs de la voie (mono, 16 kHz, flottants) dans la
// pompe, qui les convertit au format du moteur, les positionne et les donne
// à l'analyse ; les résultats, provisoires ou définitifs, viennent du fil de
// l'analyse, en secondes du moteur, que `PompeAudio::versReunion` mène au
// temps de la réunion.

#include "Core/Captation/ChronologieReunion.h"
#include "Core/Captation/TypesCaptation.h"
#include "Core/Transcription/JalonTexte.h"
#include "Plateforme/Transcription/MoteurTranscription.h"
#include "Plateforme/Transcription/Reechantillonneur.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <exception>
#include <mutex>

class PompeAudio;

// Une langue offerte à la transcription en direct.
struct LangueTranscription {
    QString id;   // BCP 47
    QString nom;  // son nom dans la langue de l'utilisateur
    bool installee = false;
    bool operator==(const LangueTranscription&) const = default;
};

class ErreurTranscription : public std::exception {
public:
    enum class Cas { formatIndisponible };
    // `remede` : où mettre le modèle quand il manque (ajouté au texte).
    explicit ErreurTranscription(Cas cas, QString remede = {});
    Cas cas() const { return cas_; }
    QString description() const;
    const char* what() const noexcept override { return texte_.constData(); }
    bool operator==(const ErreurTranscription& autre) const { return cas_ == autre.cas_; }

private:
    Cas cas_;
    QString remede_;
    QByteArray texte_;
};

// Le refus du moteur au démarrage, avec son texte.
class RefusDAnalyse : public std::exception {
public:
    explicit RefusDAnalyse(QString texte) : texte_(std::move(texte)), octets_(texte_.toUtf8()) {}
    const QString& texte() const { return texte_; }
    const char* what() const noexcept override { return octets_.constData(); }

private:
    QString texte_;
    QByteArray octets_;
};

class TranscriptionLive {
public:
    struct Resultat {
        QString texte;
        double debut = 0;
        double fin = 0;
        bool final = false;
        std::vector<JalonTexte> jalons;
        bool operator==(const Resultat&) const = default;
    };
    using SurResultat = std::function<void(const Resultat&)>;
    using SurEchec = std::function<void(const QString&)>;

    explicit TranscriptionLive(QString locale,
                               Plateforme::MoteurTranscription& moteur = Plateforme::MoteurTranscription::courant());
    // Annule l'analyse : plus aucun résultat.
    ~TranscriptionLive();
    TranscriptionLive(const TranscriptionLive&) = delete;
    TranscriptionLive& operator=(const TranscriptionLive&) = delete;

    const QString& locale() const { return locale_; }
    std::optional<Plateforme::FormatMoteur> formatAttendu() const { return formatAttendu_; }
    std::shared_ptr<PompeAudio> pompe() const { return pompe_; }

    // La pompe, créée une fois ; lève ErreurTranscription sans format.
    QCoro::Task<std::shared_ptr<PompeAudio>> preparer();
    // Les rappels viennent du fil de l'analyse ; lève ErreurTranscription ou
    // RefusDAnalyse.
    QCoro::Task<> demarrer(SurResultat surResultat, SurEchec surEchec);
    // Finit l'entrée, attend la finalisation, puis annule l'analyse. Quand
    // `borne` disparaît avant, la finalisation est annulée et l'attente finit.
    QCoro::Task<> terminer(QObject* borne = nullptr);

    // Les langues offertes, installées d'abord, puis par nom dans l'ordre français.
    static QCoro::Task<std::vector<LangueTranscription>> langues(
        Plateforme::MoteurTranscription& moteur = Plateforme::MoteurTranscription::courant());
    static QCoro::Task<bool> modeleInstalle(
        QString locale, Plateforme::MoteurTranscription& moteur = Plateforme::MoteurTranscription::courant());
    // Fait de la place parmi les langues réservées, jamais aux dépens de
    // `gardees` ni de la langue préférée, puis installe le modèle.
    static QCoro::Task<bool> installerModele(
        QString locale, std::vector<QString> gardees,
        Plateforme::MoteurTranscription& moteur = Plateforme::MoteurTranscription::courant());
    // Le texte pour l'utilisateur quand le modèle d'une langue manque : où
    // mettre ses fichiers.
    static QString texteModeleAbsent(const QString& locale, const Plateforme::MoteurTranscription& moteur =
                                                                Plateforme::MoteurTranscription::courant());

    // Le nom français d'une langue (celle de l'interface, quelle que soit la
    // langue du système) ; l'identifiant lui-même quand il n'en a pas.
    static QString nomDeLangue(const QString& id);

    // La langue préférée de l'utilisateur ("fr-FR" sans préférence).
    static QString languePreferee();

    std::shared_ptr<PompeAudio> preparerMaintenant();

private:
    QString locale_;
    Plateforme::MoteurTranscription& moteur_;
    std::shared_ptr<Plateforme::AnalyseMoteur> analyseur_;
    std::optional<Plateforme::FormatMoteur> formatAttendu_;
    std::shared_ptr<PompeAudio> pompe_;
};

// Attend la finalisation d'une analyse, sur le fil principal : vrai quand
// elle a rendu son dernier résultat. Quand `borne` disparaît avant,
// l'analyse est annulée et l'attente finit (faux).
QCoro::Task<bool> finaliserAnalyse(std::shared_ptr<Plateforme::AnalyseMoteur> analyse, QObject* borne);

class PompeAudio final : public Captation::PuitsVoie {
public:
    PompeAudio(std::shared_ptr<Plateforme::AnalyseMoteur> entree, Plateforme::FormatMoteur attendu);

    // Sur la file du traitement.
    void pousser(const float* echantillons, std::size_t nombre) override;
    // Le bloc part marqué : l'analyse peut ne pas le décoder.
    void pousserEcho(const float* echantillons, std::size_t nombre) override;
    void ancrer(double reunion) override;
    // Là où arrivent les résultats.
    TranscriptionLive::Resultat versReunion(const TranscriptionLive::Resultat& resultat) const;

    std::int64_t trames() const;
    const Plateforme::FormatMoteur& attendu() const { return attendu_; }

private:
    bool convertir(const float* echantillons, std::size_t nombre, Plateforme::BlocMoteur& bloc);
    void donner(const float* echantillons, std::size_t nombre, bool echo);

    std::shared_ptr<Plateforme::AnalyseMoteur> entree_;
    Plateforme::FormatMoteur attendu_;
    Plateforme::FormatMoteur format16k_{16000, Plateforme::FormatMoteur::Echantillon::flottant32};
    std::unique_ptr<Plateforme::Reechantillonneur> convertisseur_;
    std::vector<float> tampon_;
    std::int64_t trames_ = 0;
    Captation::CarteTemps carte_;
    mutable std::mutex verrou_;
};
