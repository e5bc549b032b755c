#include "UI/Editeur/NoteEditeur.h"

#include "UI/Editeur/SigneDEnregistrement.h"
#include "UI/Editeur/VoileEditeur.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

NoteEditeur::NoteEditeur(NoteEditeurModele* modele, EditeurNoteWeb* web, Options options, QWidget* parent)
    : QWidget(parent), modele_(modele), web_(web), options_(std::move(options)) {
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto* bande = new QHBoxLayout;
    bande->setSpacing(8);
    bande->setContentsMargins(0, options_.enColonne ? 10 : 0, 0, options_.enColonne ? 28 : 12);
    bande->addStretch(1);
    signe_ = new SigneDEnregistrement(this);
    bande->addWidget(signe_);
    colonne->addLayout(bande);

    auto* corps = new QWidget(this);
    auto* pile = new QStackedLayout(corps);
    pile->setStackingMode(QStackedLayout::StackAll);
    if (QWidget* vue = web_->widget())
        pile->addWidget(vue);
    voile_ = new VoileEditeur(corps);
    pile->addWidget(voile_);
    colonne->addWidget(corps, 1);

    modele_->poserEnColonne(options_.enColonne);
    connect(web_, &EditeurNoteWeb::texteChange, modele_, &NoteEditeurModele::changerMarkdown);
    connect(web_, &EditeurNoteWeb::miseEnPageChange, modele_, &NoteEditeurModele::changerMiseEnPage);
    connect(web_, &EditeurNoteWeb::pretChange, modele_, &NoteEditeurModele::poserEditeurPret);
    connect(web_, &EditeurNoteWeb::echecChange, modele_, &NoteEditeurModele::poserEditeurEnEchec);
    connect(voile_, &VoileEditeur::reessayer, modele_, &NoteEditeurModele::reprendre);
    connect(modele_, &NoteEditeurModele::voileChange, this, [this] {
        voile_->actualiser(modele_->editeurPret(), modele_->editeurEnEchec());
        poserLaVue();
    });
    connect(modele_, &NoteEditeurModele::etatChange, this,
            [this] { signe_->poser(modele_->etat(), modele_->majLe()); });
    connect(modele_, &NoteEditeurModele::noteChange, this, &NoteEditeur::poserLaVue);
    connect(modele_, &NoteEditeurModele::markdownChange, this, &NoteEditeur::poserLaVue);
    signe_->poser(modele_->etat(), modele_->majLe());
    voile_->actualiser(modele_->editeurPret(), modele_->editeurEnEchec());
    poserLaVue();
}

EntreesEditeurNoteWeb NoteEditeur::entrees(const NoteEditeurModele& m, const Options& o, bool lectureSeule) {
    EntreesEditeurNoteWeb e;
    const NoteDetail& note = m.noteDeLEditeur();
    e.texte = m.markdown();
    e.mep = m.miseEnPage();
    e.fichiersPourLaPage = note.fichiers.value_or(QList<FichierJoint>());
    e.pagesPourLaPage = note.pages;
    e.base = o.base;
    e.theme = o.theme;
    e.echelle = o.echelle;
    e.reprise = m.reprendreLEditeur();
    e.placeholder = o.invite;
    e.lectureSeule = lectureSeule;
    e.noteOuverte = m.noteDuCorps() ? m.noteDuCorps()->id : note.id;
    e.alimente = m.noteChargee();
    e.collab = m.chargeCollab();
    return e;
}

void NoteEditeur::poserLaVue() {
    if (!modele_ || !web_)
        return;
    EntreesEditeurNoteWeb e = entrees(*modele_, options_, false);
    QPointer<NoteEditeurModele> m = modele_;
    e.ouvrirNote = [m](const QString& id, const std::optional<QString>& bloc) {
        if (m)
            m->ouvrirNote(id, bloc);
    };
    e.pose = [m](const QString& texte) {
        if (m)
            m->pose(texte);
    };
    e.surCapacite = [m](bool collab) {
        if (m)
            m->pageDit(collab);
    };
    web_->poser(e);
}

void NoteEditeur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
}
