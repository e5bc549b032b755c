#include "UI/Invites/EncartReunion.h"

#include "Core/Apparence/Apparence.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace EncartReunion {

namespace {

struct Registre {
    std::vector<Proposition> propositions;
    std::vector<Aussi> aussi;
    QPointer<Panneau> microRendu;
    std::optional<Aussi> fin;
    std::vector<QPointer<Panneau>> poses;
    bool suiviPose = false;
};

Registre& registre() {
    static Registre r;
    return r;
}

// Un changement de thème ou d'aspect redessine les cartes encore ouvertes.
void suivreLApparence(Panneau* p) {
    auto& r = registre();
    std::erase_if(r.poses, [](const QPointer<Panneau>& q) { return q.isNull(); });
    r.poses.push_back(p);
    if (r.suiviPose)
        return;
    r.suiviPose = true;
    QObject::connect(&SuiviApparence::partage(), &SuiviApparence::aspectChange, qApp, [] {
        for (const auto& q : registre().poses)
            if (q)
                q->update();
    });
}

void fermer(Panneau* p) {
    if (!p)
        return;
    p->hide();
    p->deleteLater();
}

}  // namespace

Panneau::Panneau(QWidget* vue, const QString& etiquette) : PanneauFlottant(etiquette) {
    auto* mise = new QVBoxLayout(this);
    mise->setContentsMargins(0, 0, 0, 0);
    mise->addWidget(vue);
    // Mesuré une fois : le panneau ne change plus de taille.
    setFixedSize(sizeHint());
}

void Panneau::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && glisserParLeBureau()) {
        e->accept();
        return;
    }
    PanneauFlottant::mousePressEvent(e);
}

Panneau* panneau(QWidget* vue, const QString& etiquette) {
    auto* p = new Panneau(vue, etiquette);
    suivreLApparence(p);
    return p;
}

void poserProposition(const QString& cle, Panneau* panneau, bool duMicro) {
    auto& liste = registre().propositions;
    for (auto it = liste.begin(); it != liste.end(); ++it)
        if (it->cle == cle) {
            fermer(it->panneau);
            liste.erase(it);
            break;
        }
    liste.push_back({cle, panneau, duMicro});
    ranger();
}

void poserAussi(const QString& cle, Panneau* panneau) {
    auto& liste = registre().aussi;
    for (auto it = liste.begin(); it != liste.end(); ++it)
        if (it->cle == cle) {
            fermer(it->panneau);
            liste.erase(it);
            break;
        }
    liste.push_back({cle, panneau});
    ranger();
}

void poserMicroRendu(Panneau* panneau) {
    auto& r = registre();
    if (r.microRendu != panneau)
        fermer(r.microRendu);
    r.microRendu = panneau;
    ranger();
}

void poserFin(const QString& cle, Panneau* panneau) {
    auto& r = registre();
    if (r.fin && r.fin->panneau != panneau)
        fermer(r.fin->panneau);
    r.fin = Aussi{cle, panneau};
    ranger();
}

std::vector<Panneau*> pile() {
    const auto& r = registre();
    std::vector<Panneau*> ordre;
    for (const auto& p : r.propositions)
        if (p.panneau)
            ordre.push_back(p.panneau);
    for (const auto& a : r.aussi)
        if (a.panneau)
            ordre.push_back(a.panneau);
    if (r.microRendu)
        ordre.push_back(r.microRendu);
    if (r.fin && r.fin->panneau)
        ordre.push_back(r.fin->panneau);
    return ordre;
}

void ranger() {
    QScreen* ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    const QRect zone = ecran->availableGeometry();
    int y = zone.top() + kMarge;
    for (Panneau* p : pile()) {
        p->move(zone.x() + zone.width() - p->width() - kMarge, y);
        p->montrerDevant();
        y += p->height() + kEcart;
    }
}

void retirer(const QString& cle) {
    auto& liste = registre().propositions;
    const auto it = std::find_if(liste.begin(), liste.end(), [&](const Proposition& p) { return p.cle == cle; });
    if (it == liste.end())
        return;
    fermer(it->panneau);
    liste.erase(it);
    ranger();
}

void retirerAussiAuMicro(const QString& cle) {
    auto& liste = registre().aussi;
    const auto it = std::find_if(liste.begin(), liste.end(), [&](const Aussi& a) { return a.cle == cle; });
    if (it == liste.end())
        return;
    fermer(it->panneau);
    liste.erase(it);
    ranger();
}

void retirerLesPropositions() {
    for (const auto& p : registre().propositions)
        fermer(p.panneau);
    registre().propositions.clear();
    ranger();
}

void retirerLesAussiAuMicro() {
    for (const auto& a : registre().aussi)
        fermer(a.panneau);
    registre().aussi.clear();
    ranger();
}

void retirerMicroRendu() {
    fermer(registre().microRendu);
    registre().microRendu = nullptr;
    ranger();
}

void retirerFin() {
    if (registre().fin)
        fermer(registre().fin->panneau);
    registre().fin.reset();
    ranger();
}

void retirer(Panneau* panneau) {
    auto& liste = registre().propositions;
    const auto it =
        std::find_if(liste.begin(), liste.end(), [&](const Proposition& p) { return p.panneau == panneau; });
    if (it == liste.end())
        return;
    fermer(it->panneau);
    liste.erase(it);
    ranger();
}

const std::vector<Proposition>& propositions() {
    return registre().propositions;
}
const std::vector<Aussi>& aussi() {
    return registre().aussi;
}
Panneau* microRendu() {
    return registre().microRendu;
}
Panneau* fin() {
    return registre().fin ? registre().fin->panneau.data() : nullptr;
}

void toutFermer() {
    auto& r = registre();
    for (const auto& p : r.propositions)
        fermer(p.panneau);
    for (const auto& a : r.aussi)
        fermer(a.panneau);
    fermer(r.microRendu);
    if (r.fin)
        fermer(r.fin->panneau);
    r.propositions.clear();
    r.aussi.clear();
    r.microRendu = nullptr;
    r.fin.reset();
}

}  // namespace EncartReunion
