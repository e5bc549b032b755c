/*
 * Draws who is present on a note as a row of overlapping round avatars, built once in the
 * constructor from the BarreDePresences it is given. A presence becomes a button leading to its
 * block when aide() has text for it and the bar carries an aller callback, otherwise a plain
 * pastille. Beyond avatarsMax, the last place goes to a CompteurDePresences. The row does not
 * follow later changes, so a new list calls for a new widget.
 */
#include "UI/EnteteNote/BarreDePresencesVue.h"

#include "UI/Composants/Boutons.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>

namespace {

// L'avatar qui mène à un bloc : rond au toucher, sans fond à lui.
class BoutonDePresence final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The corners of the square widget do not count as the button: at 28 wide the centre is (14,
    // 14) and only points within 14 of it are hits.
    bool hitButton(const QPoint& pos) const override {
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        const double r = width() / 2.0;
        return d.x() * d.x() + d.y() * d.y() <= r * r;
    }
    // The child pastille and halo do the drawing; the base class would paint a button face under
    // them.
    void paintEvent(QPaintEvent*) override {}
};

// Le cercle du focus clavier, posé au-dessus de l'avatar du bouton.
class HaloDePresence final : public QWidget {
public:
    // Sized once from the button's rect: create it after the button has its size, and after the
    // pastille so that it stacks above.
    explicit HaloDePresence(QAbstractButton* bouton) : QWidget(bouton), bouton_(bouton) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(bouton->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!bouton_->hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.55), 2));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QAbstractButton* bouton_;
};

}  // namespace

QString BarreDePresencesVue::aide(const std::optional<QString>& bloc) {
    const auto cible = cibleDePresence(bloc);
    // The empty result also makes the constructor choose a plain avatar over a button.
    if (!cible)
        return {};
    switch (cible->cas) {
        case CibleDePresence::Cas::titre:
            return QStringLiteral("Aller au titre en cours de modification");
        case CibleDePresence::Cas::synthese:
            return QStringLiteral("Aller à la synthèse en cours de modification");
        case CibleDePresence::Cas::bloc:
            break;
    }
    return QStringLiteral("Aller au bloc en cours de modification");
}

std::optional<QString> BarreDePresencesVue::compte(qsizetype presences) {
    if (presences <= avatarsMax)
        return std::nullopt;
    // The counter takes one avatar's place: 4 presences give nothing, 5 give +2. The constructor
    // does the same sum for its CompteurDePresences, so change both together.
    return QStringLiteral("+") + QString::number(presences - (avatarsMax - 1));
}

QString BarreDePresencesVue::nomDe(const PresenceDeNote& presence) {
    if (presence.personne && !presence.personne->nom.isEmpty())
        return presence.personne->nom;
    return presence.libelle;
}

BarreDePresencesVue::BarreDePresencesVue(const BarreDePresences& barre, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("barreDePresences"));
    setAccessibleName(barre.phrase.value_or(QString()));
    const qsizetype n = barre.presences.size();
    if (n == 0) {
        hide();
        return;
    }
    const qsizetype montres = n > avatarsMax ? avatarsMax - 1 : n;
    // Chaque marque occupe son cadre de 24 points, l'anneau déborde dans la marge.
    const int pas = int(diametre - chevauchement);
    const int cote = int(diametre + 2 * anneau);
    const auto placer = [&](QWidget* w, qsizetype rang) {
        // With a step of 18 and marks 28 wide, ranks 0, 1 and 2 land at x = 0, 18 and 36.
        w->setGeometry(marge + int(rang) * pas - int(anneau), marge - int(anneau), cote, cote);
    };
    QList<QWidget*> avatars;
    for (qsizetype i = 0; i < montres; ++i) {
        const PresenceDeNote& p = barre.presences[i];
        const QString nom = nomDe(p);
        QWidget* avatar = nullptr;
        const QString conseil = aide(p.bloc);
        if (!conseil.isEmpty() && barre.aller) {
            auto* bouton = new BoutonDePresence(this);
            BoutonNu::habiller(bouton);
            bouton->setAccessibleName(nom);
            bouton->setAccessibleDescription(conseil);
            bouton->setToolTip(nom);
            // Copied for the click, which comes after the constructor's reference to barre has
            // ended. Reading *p.bloc counts on aide() giving text only when bloc has a value.
            const QString bloc = *p.bloc;
            const auto aller = barre.aller;
            connect(bouton, &QPushButton::clicked, this, [aller, bloc] { aller(bloc); });
            auto* pastille = new PastilleDeCollaborateur(p.personne, nom, diametre, 10, anneau, bouton);
            pastille->setAttribute(Qt::WA_TransparentForMouseEvents);
            pastille->move(0, 0);
            bouton->resize(pastille->size());
            // Mask and halo take the size the button has now. placer sets 28 by 28 afterwards
            // without updating them, so the pastille has to measure the same.
            bouton->setMask(PastilleDeCollaborateur::zoneDuRond(bouton->size()));
            new HaloDePresence(bouton);
            avatar = bouton;
        } else {
            avatar = new PastilleDeCollaborateur(p.personne, nom, diametre, 10, anneau, this);
        }
        placer(avatar, i);
        avatars.append(avatar);
    }
    // Le premier dessus : on monte les avatars du dernier au premier.
    for (auto it = avatars.crbegin(); it != avatars.crend(); ++it)
        (*it)->raise();
    qsizetype marques = montres;
    if (n > avatarsMax) {
        auto* compteur = new CompteurDePresences(n - (avatarsMax - 1), this);
        placer(compteur, marques++);
        // Le compte vient dernier, sous les avatars.
        compteur->lower();
    }
    // Four marks give 4 + 3 * 18 + 24 = 82, which is where the last one ends (54 + 28).
    setFixedSize(2 * marge + int(marques - 1) * pas + int(diametre), 2 * marge + int(diametre));
}

CompteurDePresences::CompteurDePresences(qsizetype autres, QWidget* parent)
    : QWidget(parent), texte_(QStringLiteral("+") + QString::number(autres)) {
    setObjectName(QStringLiteral("compteurDePresences"));
    setAccessibleName(QString::number(autres) + QStringLiteral(" autres"));
    const int cote = int(BarreDePresencesVue::diametre + 2 * BarreDePresencesVue::anneau);
    resize(cote, cote);
}

void CompteurDePresences::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double a = BarreDePresencesVue::anneau;
    const double d = BarreDePresencesVue::diametre;
    p.setBrush(Theme::couleur(&Palette::fond, this));
    // This full disc shows as a 2-point ring once the smaller disc covers its middle.
    p.drawEllipse(QRectF(0, 0, d + 2 * a, d + 2 * a));
    const QRectF disque(a, a, d, d);
    p.setBrush(Theme::couleur(&Palette::champ, this));
    p.drawEllipse(disque);
    p.setFont(Typographie::texte(tailleDuTexte, QFont::DemiBold, Typographie::Dessin::defaut, 1));
    p.setPen(Theme::couleur(Apparence::melange(&Palette::encre, &Palette::encreAttenuee, versAttenuee), this));
    p.drawText(disque, Qt::AlignCenter, texte_);
}
