#include "Texte.h"

#include "UI/Theme.h"

Texte::Texte(const QString& texte, const QFont& police, Role role, QWidget* parent)
    : Texte(texte, police, Apparence::couleur(role), parent) {}

Texte::Texte(const QString& texte, const QFont& police, CouleurDynamique couleur, QWidget* parent)
    : QLabel(parent), couleur_(std::move(couleur)) {
    setTextFormat(Qt::PlainText);
    setText(texte);
    setFont(police);
}

void Texte::definirRole(Role role) {
    couleur_ = Apparence::couleur(role);
    update();
}

void Texte::definirOpacite(double opacite) {
    opacite_ = opacite;
    update();
}

QColor Texte::couleur() const {
    return Theme::avecOpacite(Theme::couleur(couleur_, this), opacite_);
}

void Texte::paintEvent(QPaintEvent* e) {
    const QColor c = couleur();
    // Sous un bouton, le rôle de premier plan d'un libellé est ButtonText.
    if (palette().color(foregroundRole()) != c) {
        QPalette p = palette();
        for (const auto r : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            p.setColor(r, c);
        setPalette(p);
    }
    QLabel::paintEvent(e);
}
