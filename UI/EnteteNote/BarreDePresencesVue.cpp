#include "UI/EnteteNote/BarreDePresencesVue.h"

#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

QString BarreDePresencesVue::aide(const std::optional<QString>& bloc) {
    const auto cible = cibleDePresence(bloc);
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
    return QStringLiteral("+") + QString::number(presences - (avatarsMax - 1));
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
    const int pas = int(diametre - chevauchement);
    QList<QWidget*> avatars;
    for (qsizetype i = 0; i < montres; ++i) {
        const PresenceDeNote& p = barre.presences[i];
        QWidget* avatar = nullptr;
        const QString conseil = aide(p.bloc);
        if (!conseil.isEmpty() && barre.aller) {
            auto* bouton = new QPushButton(this);
            bouton->setFlat(true);
            bouton->setFixedSize(int(diametre), int(diametre));
            bouton->setAccessibleDescription(conseil);
            bouton->setToolTip(conseil);
            bouton->setCursor(Qt::PointingHandCursor);
            const QString bloc = *p.bloc;
            const auto aller = barre.aller;
            connect(bouton, &QPushButton::clicked, this, [aller, bloc] { aller(bloc); });
            auto* pastille = new PastilleDeCollaborateur(p.personne, p.libelle, diametre, 10, 1.5, bouton);
            pastille->setAttribute(Qt::WA_TransparentForMouseEvents);
            avatar = bouton;
        } else {
            avatar = new PastilleDeCollaborateur(p.personne, p.libelle, diametre, 10, 1.5, this);
        }
        avatar->move(int(i) * pas, 0);
        avatars.append(avatar);
    }
    // Le premier dessus : on monte les avatars du dernier au premier.
    for (auto it = avatars.crbegin(); it != avatars.crend(); ++it)
        (*it)->raise();
    int largeur = int(montres - 1) * pas + int(diametre);
    if (const auto c = compte(n)) {
        auto* l = new QLabel(*c, this);
        l->setFont(Typographie::texte(11, QFont::DemiBold));
        Theme::suivrePalette(l, [](QPalette& pal, const QWidget* vue) {
            pal.setColor(QPalette::WindowText, Theme::couleur(&Palette::encreAttenuee, vue));
        });
        l->adjustSize();
        l->move(largeur + 4, int((diametre - l->height()) / 2));
        largeur += 4 + l->width();
    }
    setFixedSize(largeur, int(diametre));
}
