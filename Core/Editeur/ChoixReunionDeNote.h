#pragma once
// Le choix de la réunion d'une note : les réunions servies d'un jour (avec
// une recherche), le rattachement de celle qu'on choisit, la note rendue.

#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/VuesServies/VueAgenda.h"

#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;

class ChoixReunionDeNote final : public QObject {
    Q_OBJECT
public:
    ChoixReunionDeNote(API* api, QString noteId, std::optional<QDate> jourDeLaNote, std::optional<QString> bail,
                       QObject* parent = nullptr);

    // Le jour de la note ("docDate", une date ou un instant), absent s'il ne se lit pas.
    static std::optional<QDate> jourDeLaNote(const NoteDetail& note);

    QDate jour;
    QString recherche;
    // Le jour montré avance ou recule (un jour impossible le laisse), ou revient à aujourd'hui ; puis relit.
    void changerDeJour(int jours);
    void allerAAujourdhui();
    // "Vendredi 14 mars" : jour de la semaine, quantième et mois, la première lettre en capitale.
    static QString libelleDuJour(const QDate& jour);
    // Les réunions servies du jour (heure locale) ; un agenda absent le dit.
    QCoro::Task<> charger();
    const QList<VueReunion>& lignes() const { return lignes_; }
    bool chargement() const { return chargement_; }
    bool sansAgenda() const { return sansAgenda_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    const std::optional<QString>& enCours() const { return enCours_; }
    // Rattache la réunion ; la note rendue va à `surNote`. Vrai quand c'est fait.
    QCoro::Task<bool> choisir(VueReunion reunion);
    std::function<void(const NoteDetail&)> surNote;

signals:
    void change();

private:
    QPointer<API> api_;
    QString noteId_;
    std::optional<QString> bail_;
    std::optional<QString> source_;
    QList<VueReunion> lignes_;
    bool chargement_ = false;
    bool sansAgenda_ = false;
    std::optional<QString> erreur_;
    std::optional<QString> enCours_;
    qint64 numero_ = 0;
};
