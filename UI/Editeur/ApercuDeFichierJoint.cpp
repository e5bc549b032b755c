/*
 * Previews an attached file in a window of its own and erases the temporary copy when the preview
 * ends. The sheet picks its content from the file extension, falling back to a message when
 * nothing can be shown. The follower keeps the last path read from the opener in `vu_` and opens,
 * replaces or closes the sheet as that path changes. Closing the window goes the other way:
 * `fermee` asks the opener to drop its path, and the copy is erased once `suivre` reads that no
 * path is left.
 */
#include "UI/Editeur/ApercuDeFichierJoint.h"

#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/ApercuFichierView/ContenusDApercu.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/ContenuDeFeuille.h"
#include "UI/Typographie.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringDecoder>
#include <QtGui/QImageReader>
#include <QtGui/QHideEvent>
#include <QtGui/QPixmap>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// One factory shared by all sheets, built on first use and empty until it is set; while empty, a
// PDF gets the fallback message.
FeuilleApercuFichier::FabriqueDePdf& fabriqueDePdf() {
    static FeuilleApercuFichier::FabriqueDePdf f;
    return f;
}

// Kilobytes are rounded to the nearest by adding half a unit: 1500 bytes give 2012 / 1024, so "1
// Ko", and 1536 give "2 Ko". Megabytes keep one decimal with the French comma.
QString tailleDe(qint64 octets) {
    if (octets < 1024)
        return QString::number(octets) + QStringLiteral(" o");
    if (octets < 1024 * 1024)
        return QString::number((octets + 512) / 1024) + QStringLiteral(" Ko");
    return QLocale(QLocale::French).toString(octets / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" Mo");
}

}  // namespace

// Only what follows the last dot counts, in lower case: "Plan.PDF" is a pdf, "notes.txt.zip" falls
// under `autre`. The content is not read here.
FeuilleApercuFichier::Genre FeuilleApercuFichier::genreDe(const QString& nom) {
    const QString ext = QFileInfo(nom).suffix().toLower();
    static const QStringList images{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                    QStringLiteral("webp"), QStringLiteral("gif")};
    static const QStringList textes{QStringLiteral("txt"), QStringLiteral("md"), QStringLiteral("markdown"),
                                    QStringLiteral("csv")};
    if (images.contains(ext))
        return Genre::image;
    if (ext == QLatin1String("pdf"))
        return Genre::pdf;
    if (textes.contains(ext))
        return Genre::texte;
    return Genre::autre;
}

// The base is initialised first, so it can still read `chemin` before it is moved into `chemin_`.
// `genre_` reads the member, which therefore has to be declared ahead of it.
FeuilleApercuFichier::FeuilleApercuFichier(QString chemin, QWidget* parent)
    : FeuilleQuorel(QFileInfo(chemin).fileName(), tailleDe(QFileInfo(chemin).size()), std::nullopt, nullptr,
                    std::nullopt, nullptr, std::nullopt, TailleDeFeuille::large, true, Detentes{Detente::grande()},
                    contenuDeFeuille(), parent),
      chemin_(std::move(chemin)),
      genre_(genreDe(chemin_)) {
    // The cast is unchecked: the content widget must carry a QVBoxLayout.
    auto* pile = static_cast<QVBoxLayout*>(contenu()->layout());
    bool montre = false;
    if (genre_ == Genre::image) {
        QImageReader lecteur(chemin_);
        // Applies the orientation stored in the image, and has to be set before `read()`.
        lecteur.setAutoTransform(true);
        const QImage image = lecteur.read();
        if (!image.isNull()) {
            auto* vue = new QLabel(contenu());
            vue->setObjectName(QStringLiteral("image"));
            const QPixmap p = QPixmap::fromImage(image);
            // Only shrinks: an image 1240 wide and 800 high becomes 620 by 400, and a narrower one
            // keeps its size.
            vue->setPixmap(p.width() > 620 ? p.scaledToWidth(620, Qt::SmoothTransformation) : p);
            vue->setAlignment(Qt::AlignCenter);
            pile->addWidget(vue);
            montre = true;
        }
    } else if (genre_ == Genre::pdf && fabriqueDePdf()) {
        // The factory may return null; `montre` then stays false and the fallback below takes
        // over.
        if (QWidget* vue = fabriqueDePdf()(chemin_, contenu())) {
            vue->setObjectName(QStringLiteral("pdf"));
            pile->addWidget(vue, 1);
            montre = true;
        }
    } else if (genre_ == Genre::texte) {
        QFile f(chemin_);
        if (f.open(QIODevice::ReadOnly)) {
            // Bounds what is loaded, however large the file. If the cut falls inside a UTF-8
            // character, the decoder holds the unfinished bytes back instead of adding a
            // replacement sign.
            const QByteArray octets = f.read(kTexteMax);
            auto decodeur = QStringDecoder(QStringDecoder::Utf8);
            QString texte = decodeur(octets);
            if (f.size() > kTexteMax)
                texte += QStringLiteral("\n…");
            // Le même texte en carte que l'aperçu des fichiers produits.
            pile->addWidget(ContenusDApercu::carteDeTexte(texte, QStringLiteral("plain"), contenu()));
            montre = true;
        }
    }
    // Reached for an unknown extension, but also when an image does not decode, a text does not
    // open or no PDF view is made. The kind then becomes `autre`, to match what is displayed.
    if (!montre) {
        auto* picto = new PictoVue(Picto::document, 36, std::nullopt, std::nullopt, contenu());
        picto->definirRole(&Palette::encreAttenuee);
        pile->addWidget(picto, 0, Qt::AlignHCenter);
        auto* message =
            new Texte(messageSansApercu, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, contenu());
        message->setObjectName(QStringLiteral("sansApercu"));
        message->setWordWrap(true);
        pile->addWidget(message);
        genre_ = Genre::autre;
        // L'application par défaut, seulement pour une extension qu'une note accepte.
        if (Plateforme::OuvreurDeLiens::fichierAdmis(chemin_, FichiersDeNote::extensions())) {
            ouvrir_ = new BoutonFeuille(titreOuvrir, Picto::document, AllureBoutonFeuille::secondaire, false, true,
                                        false, [this] {
                                            Plateforme::OuvreurDeLiens::courant().ouvrirFichier(
                                                chemin_, FichiersDeNote::extensions());
                                        });
            pile->addWidget(ouvrir_, 0, Qt::AlignLeft);
        }
    }
    pile->addStretch(1);
}

// Read while a sheet is being built, so a new factory changes only the sheets created afterwards.
void FeuilleApercuFichier::definirFabriqueDePdf(FabriqueDePdf fabrique) {
    fabriqueDePdf() = std::move(fabrique);
}

void FeuilleApercuFichier::keyPressEvent(QKeyEvent* e) {
    // Échap ferme la fenêtre de l'aperçu, d'où que vienne la touche en elle.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && isWindow()) {
        close();
        return;
    }
    // Escape with a modifier, or in a sheet embedded in another window, follows the base behaviour
    // like other keys.
    FeuilleQuorel::keyPressEvent(e);
}

void FeuilleApercuFichier::hideEvent(QHideEvent* e) {
    FeuilleQuorel::hideEvent(e);
    // Réduite par le bureau, elle reste ouverte ; fermée, elle le dit une fois.
    if (e->spontaneous())
        return;
    // A widget can be hidden more than once in its life; the flag keeps `fermee` to a single
    // emission per sheet.
    if (!dite_) {
        dite_ = true;
        emit fermee();
    }
}

ApercuDeFichierJoint::ApercuDeFichierJoint(OuvreurDeFichierJoint* ouvreur, QWidget* hote)
    : QObject(hote), ouvreur_(ouvreur), hote_(hote), vu_(ouvreur->apercu()) {
    connect(ouvreur, &OuvreurDeFichierJoint::change, this, &ApercuDeFichierJoint::suivre);
}

ApercuDeFichierJoint::~ApercuDeFichierJoint() {
    // L'hôte parti, la fenêtre ouverte reste et efface sa copie en se fermant.
    if (feuille_ && vu_ && feuille_->chemin() == *vu_) {
        // The path is captured by value and the sheet itself is the connection's context, since
        // this object will be gone when the signal comes.
        const QString copie = *vu_;
        connect(feuille_, &FeuilleApercuFichier::fermee, feuille_, [copie] { effacerLaCopie(copie); });
    }
}

// Erases the whole folder holding the copy, not just the file. With a root R, "R/a/plan.pdf"
// removes "R/a", whereas "R/plan.pdf" and "R/a/b/plan.pdf" are refused because their folder's
// parent is not R. Returns false when refused or when something could not be removed.
bool ApercuDeFichierJoint::effacerLaCopie(const QString& chemin) {
    const QString racine = FichiersPoses::dossierFichiersJoints();
    if (racine.isEmpty())
        return false;
    const QFileInfo fichier(chemin);
    QDir dossier = fichier.absoluteDir();
    // Seulement un sous-dossier direct de "fichiers-joints" : rien d'autre ne s'efface.
    const QString parent = QFileInfo(dossier.absolutePath()).absolutePath();
    if (QDir::cleanPath(parent) != QDir::cleanPath(QFileInfo(racine).absoluteFilePath()))
        return false;
    return dossier.removeRecursively();
}

// When the user closes the window, it is already hidden by the time `fermee` leads back here, so
// it is not closed a second time.
void ApercuDeFichierJoint::fermerLaFeuille() {
    if (feuille_ && feuille_->isVisible())
        feuille_->close();
}

void ApercuDeFichierJoint::suivre() {
    const std::optional<QString> avant = vu_;
    // Updated before any window is closed, so that a nested call triggered by the closing finds
    // nothing changed and returns.
    vu_ = ouvreur_ ? ouvreur_->apercu() : std::nullopt;
    if (avant == vu_)
        return;
    if (!vu_) {
        // L'aperçu fermé : la copie s'en va (un échec ne se dit pas).
        fermerLaFeuille();
        if (avant)
            effacerLaCopie(*avant);
        return;
    }
    // D'une copie à une autre : la feuille change, rien ne s'efface.
    if (feuille_) {
        // Must come before the closing: otherwise `fermee` would run `retirer` and make the opener
        // drop the new preview.
        feuille_->disconnect(this);
        fermerLaFeuille();
        // A sheet that was already hidden is not closed above, so its deletion is requested here
        // as well.
        if (feuille_)
            feuille_->deleteLater();
    }
    // Sa propre fenêtre, titrée du nom du fichier, sans bloquer la note ;
    // portée par la fenêtre de l'hôte, elle en suit l'aspect.
    feuille_ = new FeuilleApercuFichier(*vu_, hote_ ? hote_->window() : nullptr);
    // With a parent, the widget would otherwise be embedded in the host's window; the flag makes
    // it top-level while the parent still owns it.
    feuille_->setWindowFlag(Qt::Window, true);
    feuille_->setWindowModality(Qt::NonModal);
    feuille_->setWindowTitle(QFileInfo(*vu_).fileName());
    feuille_->setAttribute(Qt::WA_DeleteOnClose);
    // Connected to both the closing and the destruction, in case the sheet is destroyed without
    // being closed. The test on the current preview leaves the second call nothing to do once the
    // opener has dropped its path.
    const auto retirer = [this] {
        if (ouvreur_ && ouvreur_->apercu())
            ouvreur_->fermerLApercu();
    };
    connect(feuille_, &FeuilleApercuFichier::fermee, this, retirer);
    connect(feuille_, &QObject::destroyed, this, retirer);
    // Each dimension has its own floor: a hint of 700 by 300 opens at 700 by 420.
    feuille_->resize(feuille_->sizeHint().expandedTo(QSize(560, 420)));
    feuille_->show();
    feuille_->raise();
    feuille_->activateWindow();
}
