#pragma once
// Ce que le bureau dit des fenêtres de l'application, pour toutes à la fois :
// une fenêtre va se fermer, a été réduite ou rendue, ou son exposition a
// changé (sous Linux, l'occultation se lit comme l'exposition : une fenêtre
// que rien ne montre n'est plus exposée). Les panneaux flottants en sont.
// À part, une fenêtre principale qui devient la fenêtre active (les fenêtres
// de note ont leur registre, FenetresDeNote).

#include <QtCore/QObject>

class QWidget;

class SignauxDesFenetres final : public QObject {
    Q_OBJECT
public:
    static SignauxDesFenetres& partage();
    // Une fenêtre du panneau flottant (outil), comme l'indicateur.
    static bool estUnPanneau(const QWidget* fenetre);
    // Montrée à l'écran : visible, pas réduite, et exposée.
    static bool exposee(const QWidget* fenetre);

signals:
    void vaSeFermer(QWidget* fenetre);
    void reductionChange(QWidget* fenetre);
    void expositionChange(QWidget* fenetre);
    void principaleActivee(QWidget* fenetre);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    SignauxDesFenetres();
};
