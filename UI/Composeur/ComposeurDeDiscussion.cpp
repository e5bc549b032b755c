#include "UI/Composeur/ComposeurDeDiscussion.h"

#include "Core/Composeur/PiecesDuComposeur.h"
#include "Core/Composeur/ReglesDuComposeur.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "Core/Session/Session.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/ImagesDuMessage.h"
#include "UI/Composants/Texte.h"
#include "UI/Composeur/BarreDOutils.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Composeur/PremierQuiTient.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// La carte du champ et de la rangée d'outils : fond `carte`, coins de 24,
// filet `bordure` à l'intérieur.
class CarteDuComposeur final : public QWidget {
public:
    explicit CarteDuComposeur(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("carte")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Theme::couleur(&Palette::carte, this));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    }
};

}  // namespace

ComposeurDeDiscussion::ComposeurDeDiscussion(PiecesDuComposeur& pieces, QWidget* parent)
    : QWidget(parent), pieces_(pieces) {
    setObjectName(QStringLiteral("ComposeurDeDiscussion"));
    // Sa hauteur est celle de son contenu : la place en trop reste au fil.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 10, 16, 10);
    l->setSpacing(8);

    // Les pièces : une rangée qui défile de côté, sans barre.
    auto* defile = new QScrollArea(this);
    defile->setObjectName(QStringLiteral("pieces"));
    defile->setFrameShape(QFrame::NoFrame);
    defile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defile->setWidgetResizable(true);
    defile->viewport()->setAutoFillBackground(false);
    rangee_ = defile;
    auto* interieur = new QWidget(defile);
    interieur->setAutoFillBackground(false);
    lignePieces_ = new QHBoxLayout(interieur);
    lignePieces_->setContentsMargins(4, 0, 4, 0);
    lignePieces_->setSpacing(8);
    defile->setWidget(interieur);
    interieur->setAutoFillBackground(false);
    l->addWidget(rangee_);

    // L'avertissement d'IA, centré, avec de quoi le masquer pour toute la session.
    avertissement_ = new QWidget(this);
    avertissement_->setObjectName(QStringLiteral("mentionIA"));
    auto* rangeeIA = new QHBoxLayout(avertissement_);
    rangeeIA->setContentsMargins(4, 0, 4, 0);
    rangeeIA->setSpacing(4);
    auto* texteIA = new Texte(
        QStringLiteral("Vous échangez avec une IA. Elle peut se tromper : vérifiez les informations importantes."),
        Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, avertissement_);
    texteIA->setWordWrap(true);
    texteIA->setAlignment(Qt::AlignCenter);
    texteIA->definirInterligne(2);
    auto* masquer = new BoutonRond(Picto::croix, BoutonRond::Allure::nu, 22,
                                   Theme::couleur(&Palette::encreTertiaire, this),
                                   QStringLiteral("Masquer cet avertissement"), avertissement_);
    masquer->setObjectName(QStringLiteral("masquerMentionIA"));
    connect(masquer, &QAbstractButton::clicked, this, [this] {
        if (session_)
            session_->masquerMentionIA();
    });
    rangeeIA->addWidget(texteIA, 1, Qt::AlignVCenter);
    rangeeIA->addWidget(masquer, 0, Qt::AlignVCenter);
    avertissement_->hide();
    l->addWidget(avertissement_);

    // La carte : le champ, puis la rangée d'outils qui garde le premier candidat qui tient.
    carte_ = new CarteDuComposeur(this);
    auto* pile = new QVBoxLayout(carte_);
    pile->setContentsMargins(12, 0, 12, 10);
    pile->setSpacing(0);
    champ_ = new ChampCitations(carte_);
    const QString invite = QStringLiteral("Écrire un message · « @ » pour citer ou lancer une recette");
    champ_->definirInvite(invite);
    // Un lecteur d'écran nomme le champ par son invite.
    champ_->setAccessibleName(invite);
    pile->addWidget(champ_);
    barre_ = new BarreDOutils;
    outils_ = new PremierQuiTient(
        barre_,
        {
            {{},
             [this] { return barre_->largeurPour(true, !Typographie::tailleAccessible()); },
             [this] { barre_->poser(true, !Typographie::tailleAccessible()); }},
            {{}, [this] { return barre_->largeurPour(true, false); }, [this] { barre_->poser(true, false); }},
        },
        carte_);
    pile->addWidget(outils_);
    l->addWidget(carte_);

    connect(barre_, &BarreDOutils::envoyer, this, [this] {
        if (peutEnvoyer() && action_)
            action_();
    });
    connect(barre_, &BarreDOutils::arreter, this, [this] {
        if (fil_)
            fil_->arreter();
    });
    connect(barre_, &BarreDOutils::basculerMenu, this, [this] {
        // Ouvert, le menu prend le focus au champ (le menu le pose sur sa première rangée).
        const bool ouvrir = !menuPlus_.valeur();
        if (ouvrir)
            champ_->clearFocus();
        menuPlus_.definir(ouvrir);
    });
    barre_->pilule()->setEnabled(false);
    connect(barre_, &BarreDOutils::ouvrirModele, this, [this] {
        if (ouvrir_)
            ouvrir_(FeuilleDuComposeur::modele);
    });
    connect(&menuPlus_, &LiaisonBase::change, this, &ComposeurDeDiscussion::revoir);
    connect(champ_, &QTextEdit::textChanged, this, &ComposeurDeDiscussion::revoir);
    // Entrée est prise dans tous les cas ; elle n'envoie que si l'envoi est permis.
    champ_->definirEnvoyer([this] {
        if (peutEnvoyer() && action_)
            action_();
        return true;
    });
    connect(&pieces_, &PiecesDuComposeur::piecesChangees, this, &ComposeurDeDiscussion::refairePieces);
    refairePieces();
    revoir();
}

ComposeurDeDiscussion::~ComposeurDeDiscussion() = default;

QAbstractButton* ComposeurDeDiscussion::boutonEnvoyer() const { return barre_->boutonEnvoyer(); }

void ComposeurDeDiscussion::definirEnvoyer(std::function<bool()> envoyer) { action_ = std::move(envoyer); }

void ComposeurDeDiscussion::brancher(Session* session, FilDeDiscussion* fil) {
    if (session_)
        disconnect(session_, nullptr, this, nullptr);
    if (fil_)
        disconnect(fil_, nullptr, this, nullptr);
    session_ = session;
    fil_ = fil;
    if (session_) {
        connect(session_, &Session::bootChange, this, &ComposeurDeDiscussion::revoir);
        connect(session_, &Session::mentionIAChangee, this, &ComposeurDeDiscussion::revoirAvertissement);
    }
    if (fil_) {
        for (auto signal : {&FilDeDiscussion::detailChange, &FilDeDiscussion::provisoireChange,
                            &FilDeDiscussion::envoiChange, &FilDeDiscussion::reglagesChange})
            connect(fil_, signal, this, &ComposeurDeDiscussion::revoir);
    }
    revoirAvertissement();
    revoir();
}

void ComposeurDeDiscussion::definirMentionIA(bool voulue) {
    mentionIA_ = voulue;
    revoirAvertissement();
}

void ComposeurDeDiscussion::definirOuvrir(std::function<void(FeuilleDuComposeur)> ouvrir) {
    ouvrir_ = std::move(ouvrir);
    // Sans hôte qui ouvre la feuille du modèle, la pastille ne fait que le nommer.
    barre_->pilule()->setEnabled(bool(ouvrir_));
}

void ComposeurDeDiscussion::definirRouetPendantLEnvoi(bool rouet) {
    rouet_ = rouet;
    revoir();
}

void ComposeurDeDiscussion::definirHauteurMaxCarte(std::optional<double> hauteur) {
    hauteurMaxCarte_ = hauteur;
    revoir();
}

bool ComposeurDeDiscussion::aEnvoyer() const {
    return ReglesDuComposeur::aEnvoyer(champ_->texte(), pieces_.pieces().size());
}

bool ComposeurDeDiscussion::peutEnvoyer() const {
    return ReglesDuComposeur::peutEnvoyer({aEnvoyer(), fil_ && fil_->envoi(), menuPlus_.valeur(), true});
}

EtatDeLaBarre ComposeurDeDiscussion::etatDeLaBarre() const {
    EtatDeLaBarre e;
    e.menuOuvert = menuPlus_.valeur();
    e.enCours = fil_ && fil_->enCours();
    e.envoi = fil_ && fil_->envoi();
    e.aEnvoyer = aEnvoyer();
    e.peutEnvoyer = peutEnvoyer();
    e.rouet = rouet_;
    if (session_) {
        e.nomDuModele = session_->nomModele(fil_ ? fil_->modele() : std::nullopt);
        const QList<NiveauVue> niveaux = session_->niveaux();
        if (!niveaux.isEmpty())
            e.libelleDuNiveau = Niveaux::libelle(niveaux, fil_ ? fil_->niveau() : session_->niveauParDefaut());
    } else {
        e.nomDuModele = QStringLiteral("—");
    }
    return e;
}

void ComposeurDeDiscussion::revoir() {
    barre_->definirEtat(etatDeLaBarre());
    outils_->revoir();
    champ_->definirPlafond(ReglesDuComposeur::plafondDuChamp(hauteurMaxCarte_, outils_->sizeHint().height()));
}

void ComposeurDeDiscussion::revoirAvertissement() {
    avertissement_->setVisible(mentionIA_ && session_ && session_->mentionIA());
}

void ComposeurDeDiscussion::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    outils_->revoir();
}

void ComposeurDeDiscussion::refairePieces() {
    while (QLayoutItem* item = lignePieces_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const PieceJointe& p : pieces_.pieces()) {
        const QUuid id = p.id;
        auto* vignette = new VignettePiece(p, [this, id] { pieces_.retirer(id); }, rangee_);
        lignePieces_->addWidget(vignette);
    }
    lignePieces_->addStretch();
    rangee_->setVisible(!pieces_.pieces().isEmpty());
    if (auto* defile = qobject_cast<QScrollArea*>(rangee_))
        defile->setFixedHeight(defile->widget()->sizeHint().height());
    revoir();
}
