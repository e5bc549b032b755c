#pragma once
// La colonne de la note ouverte : l'explication tant que rien n'est ouvert,
// l'attente pendant qu'une note se charge, puis la page de la note, sous
// l'attente tant que la page ne l'a pas montrée.

#include "UI/NotesView/PageDeLaColonne.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class AttenteCentree;
class NotesView;
class QStackedLayout;

// La fabrique des pages vient d'être posée ou retirée.
class AnnonceDesPages final : public QObject {
    Q_OBJECT
public:
    static AnnonceDesPages& partagee();
signals:
    void fabriqueChangee();
};

class ColonneDeLaNote final : public QWidget {
    Q_OBJECT
public:
    static inline const QString texteAttente = QStringLiteral("Ouverture de la note");
    static inline const QString texteVide = QStringLiteral(
        "Choisissez une note, ou créez-en une.\n\nVos notes sont personnelles tant que vous ne les partagez pas : "
        "seules les personnes invitées y ont accès. L'assistant, lui, peut les lire et les écrire dans vos "
        "conversations.");

    explicit ColonneDeLaNote(NotesView* modele, QWidget* parent = nullptr);

    enum class Montre { vide, attente, note };
    Montre montre() const { return montre_; }
    PageDeLaColonne* page() const { return page_; }
    // L'attente posée sur la page tant qu'elle n'a pas montré la note.
    bool voileVisible() const;
    // Les arguments que reçoit la page de la note ouverte.
    ArgumentsDePage arguments() const;

signals:
    // La page est venue ou partie : l'en-tête de l'écran reprend ses actions.
    void pageChangee();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void suivre();

    QPointer<NotesView> modele_;
    QStackedLayout* pile_;
    QWidget* vide_;
    AttenteCentree* attente_;
    QWidget* hote_;
    AttenteCentree* voile_;
    QPointer<PageDeLaColonne> page_;
    Montre montre_ = Montre::vide;
};
