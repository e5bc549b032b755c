#pragma once
// Le panneau de la synthèse d'une note, sans écran : le texte édité et le
// dernier texte du service, la version lue, la relecture toutes les 2 s tant
// que la rédaction court, l'écriture sous le bail 1,2 s après la dernière
// frappe (une seule à la fois), le conflit « modifiée ailleurs », la demande
// de nouvelle rédaction et sa confirmation. L'état est celui d'une note : une
// autre note donnée par l'hôte écrit d'abord la correction de l'ancienne sous
// son propre id. Une note lue ne va à `surNote` que si l'hôte montre encore son id.

#include "Core/API/API.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/Synthese/GesteSynthese.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

struct ChatModel;
namespace Plateforme {
class PressePapiers;
}

class PanneauSyntheseModele final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 delaiDeRelectureMs = 2000;
    static constexpr qint64 delaiDEcritureMs = 1200;
    static inline const QString texteVide =
        QStringLiteral("Aucune synthèse pour l'instant. Elle se rédige à la demande, à partir de la transcription "
                       "et, si vous le souhaitez, de vos notes.");
    static inline const QString texteModifieeAilleurs =
        QStringLiteral("La synthèse a été modifiée ailleurs. Votre texte a été copié dans le presse-papiers ; la "
                       "version enregistrée est affichée.");
    static inline const QString texteNonEnregistree =
        QStringLiteral("La synthèse n'a pas pu être enregistrée. Votre texte a été copié dans le presse-papiers.");
    static inline const QString titreConfirmation = QStringLiteral("Remplacer la synthèse ?");
    static inline const QString descriptionConfirmation =
        QStringLiteral("Vos modifications de la synthèse seront remplacées par une nouvelle rédaction. Elles ne "
                       "pourront pas être récupérées.");

    // `pressePapiers` absent : celui du processus.
    PanneauSyntheseModele(API* api, BailNote* bail, GesteSynthese* geste,
                          Plateforme::PressePapiers* pressePapiers = nullptr, QObject* parent = nullptr);
    ~PanneauSyntheseModele() override;

    // Remplace la note de l'hôte par une plus récente.
    std::function<void(NoteDetail)> surNote;
    // Les modèles servis, pour leurs noms ; absents : l'id lui-même.
    std::function<QList<ChatModel>()> modeles;

    // La note de l'hôte. Un autre id : la correction en attente de l'ancienne
    // part sous son id, puis l'état repart de la nouvelle.
    void poserNote(const NoteDetail& note);
    // Qui a réservé la synthèse ailleurs (un nom ou un appareil).
    void poserReservation(std::optional<QString> ailleurs);
    // Le panneau vient à l'écran : le texte du service, et l'attente si la rédaction court.
    void apparaitre();
    // Le panneau part : une correction non enregistrée part tout de suite.
    void disparaitre();
    // Le texte de l'éditeur.
    void modifier(const QString& texte);

    // Le bouton « Régénérer la synthèse » : la confirmation, ou la demande.
    void demander();
    // « Remplacer » : la correction en attente part, puis la demande avec écrasement.
    void confirmer();
    void annulerConfirmation();
    // La correction en attente part (à son terme), puis la demande.
    QCoro::Task<> generer(bool ecraser);
    // Écrit la correction, s'il y en a une ; une seule écriture à la fois.
    QCoro::Task<> ecrire();

    static bool retouchable(const NoteDetail& note, const BailNote* bail, const std::optional<QString>& reserveeAilleurs);
    // Deux textes égaux au sens du Markdown (fins de ligne, blancs de fin, lignes vides).
    static bool memeTexte(const QString& a, const QString& b);
    static bool enCoursDe(const NoteDetail& note);

    const NoteDetail& note() const { return note_; }
    const QString& texte() const { return texte_; }
    const QString& recu() const { return recu_; }
    const std::optional<QString>& versionLue() const { return versionLue_; }
    bool confirmation() const { return confirmation_; }
    bool alimente() const { return alimente_; }
    bool enCours() const { return enCoursDe(note_); }
    bool ecriturePrevue() const { return bool(differe_); }
    bool ecritureEnVol() const { return enEnvoi_; }
    bool attend() const { return bool(attente_) || lecture_; }
    bool estRetouchable() const { return retouchable(note_, bail_, reservee_); }
    const std::optional<QString>& reservee() const { return reservee_; }

    // Ce que montre le panneau.
    bool avecBarre() const;
    bool avecRegenerer() const;
    bool regenererActif() const;
    bool optionsActives() const { return !enCours(); }
    std::optional<QString> bloquee() const;
    std::optional<QString> erreur() const;
    // Le texte servi n'est pas vide : l'éditeur se montre.
    bool avecEditeur() const;
    // Ni texte ni rédaction : la phrase du vide.
    bool avecVide() const { return !avecEditeur() && !enCours(); }
    QString nomDuModele(const QString& id) const;
    // « Modèle · La transcription » sous la barre.
    QString ligneDesOptions() const;
    // « Rédigée par … · à partir de : … · modifiée. Quorel utilise l'IA et peut se tromper. »
    QString mention() const;

signals:
    void change();
    // Le texte pris du service (l'éditeur le reçoit).
    void texteServi(const QString& texte);

private:
    void poserDepuisLaNote(bool force);
    void relancerAttente();
    void programmerRelecture();
    QCoro::Task<> relire(QString id, int tour);
    void marquer();
    QCoro::Task<> ecrireFinale();
    // `finale` : un échec met le texte au presse-papiers et le dit.
    QCoro::Task<> ecrireDe(bool finale);
    // Écrit une correction laissée par une note quittée, sous son id.
    static QCoro::Task<> ecrireAbandonnee(QPointer<API> api, QString id, QString texte,
                                          std::optional<QString> version, QString jeton, bool fusion,
                                          Plateforme::PressePapiers* pressePapiers);
    Plateforme::PressePapiers& pressePapiers() const;

    QPointer<API> api_;
    QPointer<BailNote> bail_;
    QPointer<GesteSynthese> geste_;
    Plateforme::PressePapiers* pressePapiers_;
    NoteDetail note_;
    QString texte_;
    QString recu_;
    std::optional<QString> versionLue_;
    std::optional<QString> reservee_;
    std::unique_ptr<Plateforme::Echeance> differe_;
    std::unique_ptr<Plateforme::Echeance> attente_;
    std::unique_ptr<Plateforme::Echeance> echue_;
    std::unique_ptr<Plateforme::Echeance> differeEchu_;
    bool lecture_ = false;
    int tourDAttente_ = 0;
    bool enEnvoi_ = false;
    bool aReecrire_ = false;
    bool finaleDemandee_ = false;
    bool confirmation_ = false;
    bool alimente_ = false;
    bool visible_ = false;
};
