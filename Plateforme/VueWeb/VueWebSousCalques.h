#pragma once
// La vue web des pages posées sous d'autres calques de la fenêtre (volets,
// boutons flottants, menus). Le pointeur au-dessus d'un calque va au calque,
// jamais à la page : Qt donne les événements du pointeur au widget du dessus,
// et la page n'apprend que la sortie de sa surface. Quitter la page pour un
// calque laisse la flèche (le curseur que la page avait posé sur sa surface
// lui est retiré), sauf au calque qui pose le sien (main, champ de texte).

#include <QtWebEngineWidgets/QWebEngineView>

class VueWebSousCalques : public QWebEngineView {
    Q_OBJECT
public:
    explicit VueWebSousCalques(QWidget* parent = nullptr);
    // Le focus au contrôle suivant (ou précédent) de la chaîne de la fenêtre, hors de la page.
    void passerLeFocus(bool suivant) { QWidget::focusNextPrevChild(suivant); }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void childEvent(QChildEvent* evenement) override;
};
