#include "UI/Synthese/OptionsDeSynthese.h"

#include "Core/Synthese/GesteSynthese.h"
#include "Plateforme/Horloge.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Synthese/ChoixSynthese.h"
#include "UI/Synthese/FeuilleConsigneDeSynthese.h"
#include "UI/Theme.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QVBoxLayout>

OptionsDeSynthese::OptionsDeSynthese(QWidget* controle, Liaison<bool>& ouvert, GesteSynthese& geste, Qt::Edge fleche,
                                     ContexteSynthese contexte)
    : QObject(controle),
      controle_(controle),
      ouvert_(ouvert),
      geste_(&geste),
      fleche_(fleche),
      contexte_(std::move(contexte)) {
    connect(&ouvert_, &LiaisonBase::change, this, &OptionsDeSynthese::suivre);
    // Le choix écrit le geste ; le geste (une autre note posée) réécrit le choix.
    connect(&modele_, &LiaisonBase::change, this, [this] {
        if (geste_)
            geste_->definirModele(modele_.valeur());
    });
    connect(&sources_, &LiaisonBase::change, this, [this] {
        if (geste_)
            geste_->definirSources(sources_.valeur());
    });
    connect(&geste, &GesteSynthese::change, this, [this] {
        modele_.definir(geste_->modele());
        sources_.definir(geste_->sources());
    });
    modele_.definir(geste.modele());
    sources_.definir(geste.sources());
    ContexteSynthese c = contexte_;
    feuille_ = feuilleTantQue(controle, consigneOuverte_, [c] { return FeuilleConsigneDeSynthese::creer(c.client()); });
    suivre();
}

OptionsDeSynthese::~OptionsDeSynthese() {
    delete volet_;
}

ChoixSynthese* OptionsDeSynthese::choix() const {
    return volet_ ? volet_->findChild<ChoixSynthese*>() : nullptr;
}

void OptionsDeSynthese::suivre() {
    if (ouvert_.valeur()) {
        if (!volet_)
            ouvrirLeVolet();
        return;
    }
    if (volet_)
        volet_->close();
    if (consigneDemandee_) {
        consigneDemandee_ = false;
        consigneBientot_ = Plateforme::Horloge::courante().programmer(delaiConsigneMs, this, [this] {
            Echeances::liberer(consigneBientot_);
            consigneOuverte_.definir(true);
        });
    }
}

void OptionsDeSynthese::ouvrirLeVolet() {
    if (!controle_ || !geste_)
        return;
    auto* volet = new QFrame(controle_->window(), Qt::Popup | Qt::FramelessWindowHint);
    volet->setAttribute(Qt::WA_DeleteOnClose);
    volet->setObjectName(QStringLiteral("optionsDeSynthese"));
    volet->setFixedWidth(largeur);
    auto* pile = new QVBoxLayout(volet);
    pile->setContentsMargins(14, 14, 14, 14);
    auto* choix = new ChoixSynthese(
        modele_, sources_, geste_->modeleParDefaut(), contexte_.demarrage(),
        [this] {
            consigneDemandee_ = true;
            ouvert_.definir(false);
        },
        volet);
    pile->addWidget(choix);
    Theme::suivrePalette(
        volet, [](QPalette& p, const QWidget* v) { p.setColor(QPalette::Window, Theme::couleur(&Palette::fond, v)); });
    volet->setAutoFillBackground(true);
    Theme::imposerAspect(volet, Theme::aspect(controle_));
    // Fermé par un clic ailleurs ou Échap : la liaison retombe.
    connect(volet, &QObject::destroyed, this, [this] {
        volet_ = nullptr;
        ouvert_.definir(false);
    });
    // La hauteur que demandent les textes repliés dans cette largeur.
    volet->adjustSize();
    if (const int h = volet->layout()->totalHeightForWidth(largeur); h > 0)
        volet->resize(largeur, std::max(h, volet->height()));
    Surgissants::Pose pose;
    pose.ancre = Surgissants::ancreDe(controle_);
    switch (fleche_) {
        case Qt::TopEdge:
            pose.cote = Surgissants::Cote::dessus;
            break;
        case Qt::BottomEdge:
            pose.cote = Surgissants::Cote::dessous;
            break;
        case Qt::LeftEdge:
            pose.cote = Surgissants::Cote::gauche;
            break;
        case Qt::RightEdge:
            pose.cote = Surgissants::Cote::droite;
            break;
    }
    pose.ecart = 8;
    Surgissants::poser(volet, pose);
    volet_ = volet;
    volet->show();
}
