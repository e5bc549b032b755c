#pragma once
// Le choix de la réunion d'une note : les réunions d'un jour (ou d'une
// recherche sur deux mois), de l'agenda servi quand le service en lit un,
// sinon des calendriers de l'appareil ; le rattachement de celle qu'on
// choisit, la note rendue.

#include "Core/API/Familles/AgendaDeNote.h"
#include "Core/Annulation.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/VuesServies/VueAgenda.h"

#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
namespace Agenda {
struct Reunion;
}

class ChoixReunionDeNote final : public QObject {
    Q_OBJECT
public:
    static inline const QString messageEchec = QStringLiteral("L'agenda n'a pas pu être lu.");
    // Le calme d'une recherche : elle part 0,3 s après la dernière frappe.
    static constexpr qint64 kCalmeMs = 300;

    // Une réunion telle que la feuille la montre, avec sa demande de rattachement.
    struct Ligne {
        QString id;
        QString titre;
        QString jour;  // les lignes se groupent par ce texte exact
        QString heures;
        std::optional<QString> sousTitre;
        API::DemandeReunion demande;
        bool operator==(const Ligne&) const = default;
    };

    ChoixReunionDeNote(API* api, QString noteId, std::optional<QDate> jourDeLaNote, std::optional<QString> bail,
                       QObject* parent = nullptr);

    // Le jour de la note ("docDate") : ses dix premiers caractères en "yyyy-MM-dd", absent sinon.
    static std::optional<QDate> jourDeLaNote(const NoteDetail& note);
    // "Vendredi 14 mars" : jour de la semaine, quantième et mois, la première lettre en capitale.
    static QString libelleDuJour(const QDate& jour);
    // Les heures d'une réunion de l'appareil : "09:00 à 10:30", ou le début seul quand la fin le répète.
    static QString heuresLocales(const QDateTime& debut, const QDateTime& fin);
    // Une réunion de l'appareil en ligne (rien sans demande de rattachement).
    static std::optional<Ligne> ligneDeLAppareil(const Agenda::Reunion& reunion);
    // Une réunion servie en ligne, sous la source de l'agenda.
    static Ligne ligneServie(const VueReunion& reunion, const QString& source);

    QDate jour;
    QString recherche;
    // La recherche telle que tapée : relit 0,3 s après, sans blancs autour ; vide, relit tout de suite.
    void rechercher(const QString& texte);
    // Le jour montré avance ou recule (un jour impossible le laisse), ou revient à aujourd'hui ; puis relit.
    void changerDeJour(int jours);
    void allerAAujourdhui();
    // Relit sur-le-champ le jour ou la recherche ; la lecture précédente est abandonnée.
    QCoro::Task<> charger();
    const QList<Ligne>& lignes() const { return lignes_; }
    bool chargement() const { return chargement_; }
    bool sansAgenda() const { return sansAgenda_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    const std::optional<QString>& enCours() const { return enCours_; }
    // La recherche rognée est vide : la barre du jour se montre.
    bool parJour() const;
    // Rattache la réunion ; la note rendue va à `surNote`. Vrai quand c'est fait ; un refus se dit en message passager.
    QCoro::Task<bool> choisir(Ligne ligne);
    std::function<void(const NoteDetail&)> surNote;

signals:
    void change();

private:
    QCoro::Task<> lire(QObject* proprietaire, qint64 numero, bool calme);
    QPointer<API> api_;
    QString noteId_;
    std::optional<QString> bail_;
    QList<Ligne> lignes_;
    bool chargement_ = true;
    bool sansAgenda_ = false;
    std::optional<QString> erreur_;
    std::optional<QString> enCours_;
    Annulation::Remplacable lecture_{this};
    qint64 numero_ = 0;
};
