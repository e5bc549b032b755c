#pragma once
// Les versions d'une note pour la visionneuse : la liste servie, la version
// montrée et ses segments lus, puis le choix d'une version et sa restauration.
// Seule la dernière version demandée change l'aperçu : la réponse d'un clic
// plus ancien arrivée après est laissée de côté.

#include "Core/API/API.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesCollab/HistoriqueDeNote.h"
#include "Core/NotesCollab/ActiviteDeNoteModele.h"
#include "Core/NotesCollab/HistoriqueNote.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>


class VersionsModele final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QList<ResumeDeVersion>& liste() const { return liste_; }
    const ChargementHistorique& etatListe() const { return etatListe_; }
    const std::optional<VersionDeNote>& version() const { return version_; }
    const QList<SegmentLu>& segments() const { return segments_; }
    const ChargementHistorique& etatVersion() const { return etatVersion_; }

    QCoro::Task<> chargerLaListe(QString note, API* api);
    QCoro::Task<> ouvrir(QString note, QString version, API* api);

signals:
    void change();

private:
    QList<ResumeDeVersion> liste_;
    ChargementHistorique etatListe_;
    std::optional<VersionDeNote> version_;
    QList<SegmentLu> segments_;
    ChargementHistorique etatVersion_;
    std::optional<QString> demandee_;
};

// Ce que la visionneuse tient à côté du modèle : la version choisie (d'abord
// l'état courant, "actuelle"), ce que permet le pied et la restauration.
class ChoixDeVersion final : public QObject {
    Q_OBJECT
public:
    static inline const QString actuelle = QStringLiteral("actuelle");

    struct Entrees {
        QString noteId;
        std::optional<QString> jeton;
        // Attendue avant la restauration : faux l'abandonne, sans message.
        std::function<QCoro::Task<bool>()> avantRestaurer;
        std::function<void(const NoteDetail&)> restauree;
        API* api = nullptr;
    };

    ChoixDeVersion(VersionsModele& modele, Entrees entrees, QObject* parent = nullptr);

    const QString& choisie() const { return choisie_; }
    // Une autre version : choisie tout de suite, puis ouverte ; la même ne demande rien.
    void choisir(const QString& id);
    // La liste et la version choisie, lues côte à côte (à l'ouverture de la feuille).
    QCoro::Task<> charger();
    bool peutRestaurer() const;
    std::optional<QString> indicationDuPied() const;
    bool restaurationEnCours() const { return enCours_; }
    // Restaure la version choisie ; vrai quand c'est fait (la feuille se ferme alors).
    QCoro::Task<bool> restaurer();

signals:
    void change();
    // Restaurée : la feuille part.
    void fermer();

private:
    VersionsModele& modele_;
    Entrees entrees_;
    QPointer<API> api_;
    QString choisie_ = actuelle;
    bool enCours_ = false;
};
