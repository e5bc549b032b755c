#pragma once
// Ce que le dock lit de l'enregistreur et ce qu'il lui demande : les valeurs
// publiées (une copie, reposée à chaque changement, suivie d'un signal) et
// les gestes. La page de note le tient à jour depuis l'enregistreur de
// l'application (`brancher`) ; les tests le remplissent eux-mêmes.

#include "Core/Captation/AlerteCaptation.h"
#include "Core/Captation/Constat.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <functional>
#include <optional>
#include <vector>

class Enregistreur;

namespace BarreBasseNote {

// Un relevé de la jauge : le micro et le son des applications, de 0 à 1.
struct Niveau {
    float moi = 0;
    float eux = 0;
    bool operator==(const Niveau&) const = default;
};

// La durée de la séance et les 64 derniers relevés, du plus ancien au plus récent.
class Jauge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static constexpr qsizetype kNiveaux = 64;
    double duree() const { return duree_; }
    const QList<Niveau>& niveauxEnDirect() const { return niveaux_; }
    void definirDuree(double secondes);
    void definirNiveaux(QList<Niveau> niveaux);
    // Ajoute un relevé en gardant les 64 derniers.
    void ajouter(Niveau niveau);

signals:
    void dureeChange();
    void niveauxEnDirectChange();

private:
    double duree_ = 0;
    QList<Niveau> niveaux_;
};

struct TourDuDirect {
    QUuid id;
    QString locuteur;
    QString texte;
    std::optional<QString> voie;
    bool operator==(const TourDuDirect&) const = default;
};

struct LangueDuDock {
    QString id;
    QString nom;
    bool installee = true;
    bool operator==(const LangueDuDock&) const = default;
};

struct MicroDuDock {
    QString uid;
    QString nom;
    bool operator==(const MicroDuDock&) const = default;
};

struct ValeursEnregistreur {
    std::optional<QString> noteId;
    QString titreNote;
    bool enPause = false;
    bool depotEnCours = false;
    bool depotEnEchec = false;
    std::optional<QString> sourceDeLaSeance;
    // Faux sur la route du fichier : rien ne s'écrit avant l'arrêt.
    bool surLAppareil = true;
    QDateTime debut;
    Captation::SourceCaptation source = Captation::SourceCaptation::applications;
    std::vector<Captation::IdentiteApplication> applicationsSuivies;
    std::vector<Captation::IdentiteApplication> applicationsAuMicro;
    std::vector<Captation::AlerteCaptation> alertes;
    bool parolesCoupees = false;
    QList<LangueDuDock> langues;
    QString langue;
    QString nomDeLaLangue;
    std::optional<QString> langueEnPreparation;
    bool modeleAPreparer = false;
    QList<MicroDuDock> micros;
    std::optional<QString> microChoisi;
    bool choixMicroDemande = false;
    QList<TourDuDirect> tours;
    QList<QPair<QString, QString>> enCours;  // (voix, texte)
    bool operator==(const ValeursEnregistreur&) const = default;
};

// Les gestes ; un geste absent ne fait rien.
struct GestesEnregistreur {
    std::function<void()> pause;
    std::function<void()> reprendre;
    std::function<void()> arreterEtDeposer;
    // Relance le dépôt après un échec.
    std::function<void()> reessayerDepot;
    std::function<void()> preparer;
    std::function<void(Captation::SourceCaptation)> choisirSource;
    std::function<void(const QString&)> choisirLaLangue;
    // Choisir un micro retire aussi la demande du volet du micro.
    std::function<void(std::optional<QString>)> choisirMicro;
    std::function<void()> fermerLeChoixDuMicro;
    std::function<void(const Captation::CleApplication&)> retirer;
    std::function<void(const Captation::IdentiteApplication&)> accepter;
    std::function<void(bool)> couperMesParoles;
    // La transcription en direct d'une note, en texte ("[HH:mm] locuteur : texte" par ligne).
    std::function<std::optional<QString>(const QString& noteId)> transcriptionEnDirect;
};

class ModeleEnregistreur final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const ValeursEnregistreur& valeurs() const { return valeurs_; }
    // Un enregistrement tourne dès qu'une note est enregistrée, en pause comprise.
    bool enregistre() const { return valeurs_.noteId.has_value(); }
    void poser(ValeursEnregistreur valeurs);
    // Change une partie des valeurs ; le signal ne part que si elles ont changé.
    void modifier(const std::function<void(ValeursEnregistreur&)>& changer);
    Jauge& jauge() { return jauge_; }
    GestesEnregistreur gestes;

    // Tient le modèle à jour depuis l'enregistreur de l'application (note,
    // pause, dépôt, sources, langues, micros, jauge, parole) ; la pause, la
    // reprise, l'arrêt, la reprise du dépôt et les choix passent par lui.
    void brancher(::Enregistreur& enregistreur);

    // Le geste, s'il existe.
    template <class F, class... A>
    static void faire(const F& geste, A&&... a) {
        if (geste)
            geste(std::forward<A>(a)...);
    }

signals:
    void change();

private:
    ValeursEnregistreur valeurs_;
    Jauge jauge_;
};

}  // namespace BarreBasseNote
