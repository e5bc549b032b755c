#pragma once
// Ce que la page de note d'une fenêtre publie pour les commandes des menus de
// cette fenêtre (imprimer, chercher dans la note, l'assistant, la
// transcription), et la pause que mène Ctrl+P et l'arrêt que demande Ctrl+.
// pendant qu'elle enregistre sa note. Une valeur se lit pour la fenêtre active : celle où se trouve, à ce
// moment, le widget qui l'a publiée. Une fenêtre dont les menus
// portent ces commandes le dit : leurs touches sont alors à ses menus.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class ValeursFocalisees final : public QObject {
    Q_OBJECT
public:
    enum class Cle {
        imprimerNote,
        rechercherNote,
        assistantDeNote,
        transcriptionDeNote,
        pauseEnregistrement,
        // La demande d'arrêt de la page montrée qui enregistre sa note.
        arretEnregistrement,
        // La suppression de la rangée retenue, tant qu'une liste de notes a le clavier.
        supprimerDansLaListe,
    };
    static ValeursFocalisees& partagees();

    // `source` publie (ou retire, sans action) une valeur ; ses valeurs partent avec lui.
    void publier(QWidget* source, Cle cle, std::function<void()> action);
    // La valeur publiée depuis la fenêtre active ; absente sans fenêtre ou sans publication.
    std::function<void()> valeur(Cle cle) const;

    // Les menus de `fenetre` portent les commandes publiées, avec leurs touches.
    void prendreLesTouches(QWidget* fenetre);
    // Les menus de la fenêtre de `source` portent ses commandes : elle n'en garde pas les touches.
    bool touchesPrises(const QWidget* source) const;

signals:
    // Une valeur paraît ou disparaît, ou la fenêtre active change.
    void changement();

private:
    ValeursFocalisees();
    QHash<QWidget*, QHash<int, std::function<void()>>> valeurs_;
    QList<QPointer<QWidget>> preneurs_;
};
