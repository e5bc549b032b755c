/*
 * Builds the card of one generated file and drives its download. The constructor creates the
 * widgets once, then poserLeFichier fills them from fichier_ and poserLEtat shows or hides the
 * actions from telechargement_ and pdfEnCours_, so new data and a new state are applied
 * separately. lancer raises the flags and starts a background coroutine; its result comes back
 * through finir if the card still exists, and a path goes into fichierLocal_. The separator is
 * painted by the card itself, while the border is a child kept on top by resizeEvent, which also
 * cuts the name and masks the corners.
 */
#include "UI/MessageVue/CarteFichier.h"
#include "UI/ChiffresTabulaires.h"

#include "UI/FichiersView/BoutonReprendreFichier.h"
#include "UI/FichiersView/FeuilleLienDeFichier.h"

#include "Core/Apparence/Format.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "Plateforme/Horloge.h"
#include "UI/ApercuFichierView/ApercuFichierSheet.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VignetteFichier.h"
#include "UI/MessageVue/PiecesDesCartes.h"
#include "UI/Partage/LivraisonDeFichier.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// Le bord de la carte, peint par-dessus la vignette qui en couvre le haut.
class BordDeCarteFichier final : public QWidget {
public:
    explicit BordDeCarteFichier(QWidget* parent) : QWidget(parent) {
        // This widget covers the whole card once resizeEvent gives it rect(); without the
        // attribute it would take the clicks meant for the thumbnail and the buttons.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("bordDeCarte"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        // A pen of width 1 is centred on its path, so the path is pulled in by half a unit: at
        // width 352 it runs from 0.5 to 351.5 and the stroke fills 0 to 352 without being clipped.
        forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CarteDuFil::rayon, CarteDuFil::rayon);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.drawPath(forme);
    }
};

}  // namespace

QString CarteFichier::sousTitre(const GeneratedFile& f, const QDateTime& maintenant) {
    QStringList morceaux{Format::formatFichier(f.format), Format::octets(f.bytes)};
    const QString quand = Format::quand(f.createdAt, maintenant);
    // An empty date is left out of the list instead of being joined, so the subtitle does not end
    // with a dangling separator.
    if (!quand.isEmpty())
        morceaux << quand;
    return morceaux.join(u" · "_qs);
}

CarteFichier::CarteFichier(GeneratedFile fichier, Session* session, QWidget* parent)
    : QWidget(parent), fichier_(std::move(fichier)), session_(session) {
    setMaximumWidth(largeur);
    auto* pile = new QVBoxLayout(this);
    // One unit on each side keeps the content inside the border painted by bord_.
    pile->setContentsMargins(1, 1, 1, 1);
    pile->setSpacing(0);

    // La vignette, qui ouvre l'aperçu ; la pastille « Voir » dans son coin.
    auto* vignette = new BoutonDeContenu(this);
    BoutonNu::habiller(vignette);
    auto* couches = new QGridLayout(vignette);
    couches->setContentsMargins(0, 0, 0, 0);
    image_ = new VignetteFichier(fichier_.vignetteUrl, VignetteFichier::Forme::bande, vignette);
    if (session_)
        image_->utiliser(&session_->api());
    // The image and the badge both sit inside the button; letting the mouse through makes a click
    // on either of them count as a click on the button.
    image_->setAttribute(Qt::WA_TransparentForMouseEvents);
    couches->addWidget(image_, 0, 0);
    auto* voir = new QWidget(vignette);
    voir->setObjectName(QStringLiteral("pastilleVoir"));
    voir->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* ligneVoir = new QHBoxLayout(voir);
    ligneVoir->setContentsMargins(8, 2, 8, 2);
    ligneVoir->setSpacing(4);
    auto* oeil = new PictoVue(Picto::oeil, 12, std::nullopt, std::nullopt, voir);
    oeil->definirRole(&Palette::encre);
    ligneVoir->addWidget(oeil);
    ligneVoir->addWidget(Texte::inerte(QStringLiteral("Voir"), 11, QFont::Normal, &Palette::encre, voir));
    auto* coin = new QHBoxLayout;
    coin->setContentsMargins(8, 8, 8, 8);
    coin->addStretch(1);
    coin->addWidget(voir, 0, Qt::AlignBottom);
    // Same cell as the image, so the badge lies over it in the bottom right corner instead of
    // taking a row of its own.
    couches->addLayout(coin, 0, 0, Qt::AlignBottom | Qt::AlignRight);
    // session_ is a QPointer and can become null after the card is built, hence the test at each
    // click and not once in the constructor.
    connect(vignette, &QAbstractButton::clicked, this, [this] {
        if (!session_)
            return;
        auto* feuille = new ApercuFichierSheet(*session_, fichier_, window());
        feuille->presenter(window());
    });
    vignette_ = vignette;
    pile->addWidget(vignette_);

    auto* filet = new QWidget(this);
    filet->setObjectName(QStringLiteral("filet"));
    filet->setFixedHeight(1);
    pile->addWidget(filet);

    // Le bas : le nom, le sous-titre, puis la rangée des actions.
    auto* bas = new QVBoxLayout;
    bas->setContentsMargins(12, 12, 12, 12);
    bas->setSpacing(8);
    nom_ = new Texte(QString(), Typographie::texte(14, QFont::Medium), &Palette::encre, this);
    nom_->setWordWrap(false);
    // With an ignored width, a long name does not widen the card: the layout decides the width and
    // couperLeNom cuts the text to fit it.
    nom_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A file name that looks like markup is shown literally.
    nom_->setTextFormat(Qt::PlainText);
    bas->addWidget(nom_);
    sousTitre_ = new Texte(QString(), Typographie::chiffresTabulaires(Typographie::texte(11, QFont::Normal)), &Palette::encreAttenuee, this);
    sousTitre_->setWordWrap(false);
    bas->addWidget(sousTitre_);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    rouet_ = new Rouet(14, std::nullopt, this);
    actions->addWidget(rouet_, 0, Qt::AlignVCenter);
    indication_ = new Texte(preparationPdf, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
    actions->addWidget(indication_, 0, Qt::AlignVCenter);
    // Le lien public, la reprise dans une nouvelle discussion, puis le téléchargement.
    partager_ = new BoutonRond(Picto::partager, BoutonRond::Allure::carte, 36, std::nullopt,
                               QStringLiteral("Partager par un lien public"), this);
    connect(partager_, &QAbstractButton::clicked, this, &CarteFichier::ouvrirLeLienPublic);
    actions->addWidget(partager_, 0, Qt::AlignVCenter);
    reprendre_ = new BoutonReprendreFichier(fichier_, session_, BoutonRond::Allure::carte, 36, this);
    actions->addWidget(reprendre_, 0, Qt::AlignVCenter);
    telecharger_ = new BoutonCompact(
        QStringLiteral("Télécharger"), Picto::telecharger, true, false, true, false, 36, [this] { lancer(false); },
        std::nullopt, this);
    actions->addWidget(telecharger_, 0, Qt::AlignVCenter);
    bas->addLayout(actions);
    pile->addLayout(bas);

    new LivraisonDeFichier(this, fichierLocal_);
    bord_ = new BordDeCarteFichier(this);
    // Comes after all the widgets are created, because it writes to the thumbnail, the labels and
    // the buttons without testing them.
    poserLeFichier();
    poserLEtat();
}

// A download in progress is left alone: lancer gave the coroutine its own copy of the file, and
// the flags are not touched here.
void CarteFichier::definirFichier(GeneratedFile fichier) {
    if (fichier == fichier_)
        return;
    fichier_ = std::move(fichier);
    poserLeFichier();
}

void CarteFichier::poserLeFichier() {
    vignette_->setAccessibleName(u"Voir "_qs + fichier_.filename);
    image_->definirUrl(fichier_.vignetteUrl);
    // The full name, since the visible text may be cut in the middle.
    nom_->setAccessibleName(fichier_.filename);
    couperLeNom();
    sousTitre_->setText(sousTitre(fichier_, Plateforme::Horloge::courante().maintenant()));
    reprendre_->definirFichier(fichier_);
    // Le menu du format d'origine et du PDF, seulement quand il y a un PDF.
    std::optional<ChoixDeTelechargement> choix;
    // Without a PDF, choix stays empty but is still passed on, so that a menu set for a previous
    // file is replaced.
    if (fichier_.pdfUrl)
        choix = ChoixDeTelechargement{fichier_, [this] { lancer(false); }, [this] { lancer(true); }};
    telecharger_->definirChoix(std::move(choix));
}

// The preferred width is fixed whatever the content; the height still comes from the layout.
QSize CarteFichier::sizeHint() const {
    return {largeur, QWidget::sizeHint().height()};
}

FeuilleModale* CarteFichier::lienPublic() const {
    return lienPublic_;
}

void CarteFichier::ouvrirLeLienPublic() {
    // Une seule feuille du lien à la fois ; fermée, elle s'en va.
    if (!session_ || lienPublic_)
        return;
    auto* feuille = new FeuilleLienDeFichier(*session_, fichier_);
    FeuilleModale* modale = feuille->presenter(window());
    lienPublic_ = modale;
    // Deleting the sheet also clears lienPublic_, a QPointer, which lets ouvrirLeLienPublic open a
    // new one.
    connect(modale, &QDialog::finished, modale, &QObject::deleteLater);
}

void CarteFichier::lancer(bool pdf) {
    // One download at a time for the card, and a PDF request needs a PDF address.
    if (telechargement_ || (pdf && !fichier_.pdfUrl))
        return;
    telechargement_ = true;
    pdfEnCours_ = pdf;
    poserLEtat();
    // The lambda captures nothing and takes its data as parameters: a coroutine keeps its
    // parameters in its frame, whereas captures would vanish with the temporary closure at the
    // first suspension. The QPointer then tells whether the card survived the wait.
    lancerEnFond([](QPointer<CarteFichier> carte, QPointer<Session> session, GeneratedFile f,
                    bool pdf) -> QCoro::Task<> {
        const auto chemin = co_await TelechargementDeFichier::telecharger(session, std::move(f), pdf);
        if (carte)
            carte->finir(chemin);
    }(this, session_, fichier_, pdf));
}

void CarteFichier::finir(std::optional<QString> chemin) {
    // No path leaves fichierLocal_ as it was, but the flags are lowered in both cases so that the
    // buttons come back.
    if (chemin)
        fichierLocal_.definir(std::move(chemin));
    telechargement_ = false;
    pdfEnCours_ = false;
    poserLEtat();
}

void CarteFichier::poserLEtat() {
    // Pendant un téléchargement, le rouet seul (et la phrase du PDF) : aucun bouton.
    rouet_->setVisible(telechargement_);
    // For the original format the spinner turns alone; for the PDF, both flags are true and the
    // phrase joins it.
    indication_->setVisible(telechargement_ && pdfEnCours_);
    telecharger_->setVisible(!telechargement_);
    reprendre_->setVisible(!telechargement_);
    partager_->setVisible(!telechargement_);
}

void CarteFichier::couperLeNom() {
    // Before the first layout the width may be zero; the whole name is then set, and resizeEvent
    // cuts it later.
    const int place = nom_->contentsRect().width();
    nom_->setText(place > 0 ? QFontMetricsF(nom_->font()).elidedText(fichier_.filename, Qt::ElideMiddle, place)
                            : fichier_.filename);
}

void CarteFichier::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    couperLeNom();
    bord_->setGeometry(rect());
    bord_->raise();
    // La vignette ne déborde pas des coins arrondis de la carte.
    QPainterPath forme;
    // Children paint after their parent, so clipping in paintEvent would not round the thumbnail;
    // a mask on the card applies to them too.
    forme.addRoundedRect(QRectF(rect()), CarteDuFil::rayon, CarteDuFil::rayon);
    setMask(QRegion(forme.toFillPolygon().toPolygon()));
}

void CarteFichier::paintEvent(QPaintEvent*) {
    CarteDuFil::dessiner(this);
    // The named child just reserves a height of 1 in the layout; its colour is painted here, at
    // the place the layout gave it.
    if (auto* filet = findChild<QWidget*>(QStringLiteral("filet"), Qt::FindDirectChildrenOnly)) {
        QPainter p(this);
        p.fillRect(filet->geometry(), Theme::couleur(&Palette::bordure, this));
    }
}
