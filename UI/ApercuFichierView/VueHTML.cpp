#include "UI/ApercuFichierView/VueHTML.h"

#include <QtWidgets/QVBoxLayout>

VueHTML::VueHTML(std::unique_ptr<Plateforme::VueWeb> page, const QString& code, QWidget* parent)
    : QWidget(parent), page_(std::move(page)) {
    setObjectName(QStringLiteral("vueHTML"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Plateforme::PolitiqueDePage politique;
    politique.naviguer = [this](const Plateforme::DemandeDeNavigation& d) { return decider(d); };
    // Une page générée ne lance aucun script et ne charge rien hors d'elle-même :
    // elle ne peut rien envoyer de ce qu'elle montre.
    politique.scripts = false;
    politique.reseau = false;
    // Aucune fenêtre, aucun fichier : la politique par défaut n'en donne pas.
    page_->poserPolitique(std::move(politique));
    // Le fond blanc d'une page qui n'en donne pas.
    page_->poserFond(Qt::white);
    if (QWidget* w = page_->widget())
        l->addWidget(w);
    charger(code);
}

// La page défait elle-même son widget, avant que cette vue ne défasse ses enfants.
VueHTML::~VueHTML() {
    page_.reset();
}

QUrl VueHTML::adresseDe(const QString& code) {
    return QUrl(QStringLiteral("data:text/html;charset=utf-8;base64,") + QString::fromLatin1(code.toUtf8().toBase64()));
}

void VueHTML::charger(const QString& code) {
    if (barriere_.dernierCode == code)
        return;
    barriere_.dernierCode = code;
    barriere_.attendLaPage = true;
    page_->charger(adresseDe(code), 0);
}

bool VueHTML::decider(const Plateforme::DemandeDeNavigation&) {
    // Seule la navigation du chargement lancé passe ; toute autre est refusée.
    if (!barriere_.attendLaPage)
        return false;
    barriere_.attendLaPage = false;
    return true;
}
