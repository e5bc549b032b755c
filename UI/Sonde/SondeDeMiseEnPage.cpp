/*
 * Catches a recursive repaint warning in Qt's log stream and attaches a description of the windows
 * to the crash report context. armer() puts gestionnaire() in the message chain; it offers
 * messages to regarder() until the releve latch is set, and forwards them in every case.
 * regarder() filters by thread, level and prefix, then relever() finds the window named by its
 * address and walks its tree with descendre(). The remaining functions turn widgets into short
 * strings whose length or count is mostly bounded by the header's constants.
 */
#include "UI/Sonde/SondeDeMiseEnPage.h"

#include "Plateforme/Rapports/ClientDeRapports.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QWidget>

#include <atomic>
#include <cmath>
#include <cstdio>

namespace SondeDeMiseEnPage {

namespace {

bool arme = false;
// Atomic because a message handler runs on whichever thread logs, while arme is touched only by
// armer() and estArmee().
std::atomic<bool> releve{false};
QtMessageHandler precedent = nullptr;
bool (*mouvementReduit)() = nullptr;

void gestionnaire(QtMsgType type, const QMessageLogContext& contexte, const QString& message) {
    // Le coût pour chaque message, une fois le relevé pris : un drapeau.
    if (!releve.load(std::memory_order_relaxed))
        regarder(type, message);
    if (precedent) {
        precedent(type, contexte, message);
    } else {
        // Without an earlier handler, the message is formatted and written here so that it is not
        // lost. It is passed as an argument to %s, so percent signs in it are not read as format
        // directives.
        const QByteArray texte = qFormatLogMessage(type, contexte, message).toLocal8Bit();
        std::fprintf(stderr, "%s\n", texte.constData());
    }
}

// Totals filled in by descendre(). vues counts each widget visited, while the two lists stop at
// lignesParListe: with 40 late widgets, 16 are listed but all 40 are counted.
struct Parcours {
    int vues = 0;
    QStringList aMettreAJour;
    QStringList hotes;
};

// Une vue dont la disposition n'a pas encore suivi sa taille, ou qui attend
// encore son redimensionnement.
bool attendMiseAJour(const QWidget* v) {
    if (v->testAttribute(Qt::WA_PendingResizeEvent))
        return true;
    const QLayout* l = v->layout();
    // An active layout that has caught up covers exactly the contents rectangle. A widget with no
    // layout, or a disabled one, counts as up to date.
    return l != nullptr && l->isEnabled() && l->geometry() != v->contentsRect();
}

// Une vue qui héberge une fenêtre d'un autre cadre (createWindowContainer).
bool estHote(const QWidget* v) {
    // The class is private to Qt, so it is recognised by name rather than by a cast.
    return QByteArrayView(v->metaObject()->className()) == "QWindowContainer";
}

void descendre(const QWidget* vue, const QStringList& cheminParent, Parcours& p) {
    ++p.vues;
    QStringList chemin = cheminParent;
    // The widget goes in front of its ancestors: for a button in a panel in a window, the path
    // reads button, panel, window. Working on a copy lets siblings start from the same parent
    // path.
    chemin.prepend(nomCourt(vue) + u' ' + taille(vue->size()));
    if (attendMiseAJour(vue) && p.aMettreAJour.size() < lignesParListe)
        p.aMettreAJour << ligne(chemin, vue);
    else if (estHote(vue) && p.hotes.size() < lignesParListe)
        p.hotes << ligne(chemin, vue);
    // children() also holds layouts and other plain objects; the type test is what makes the
    // static_cast valid.
    for (const QObject* enfant : vue->children())
        if (enfant->isWidgetType())
            descendre(static_cast<const QWidget*>(enfant), chemin, p);
}

}  // namespace

void armer() {
    if (arme)
        return;
    arme = true;
    // Installing twice would make precedent point to gestionnaire() itself, which would then call
    // itself without end; the arme test above prevents that.
    precedent = qInstallMessageHandler(gestionnaire);
}

bool estArmee() {
    return arme;
}

bool aReleve() {
    return releve.load();
}

void reinitialiser() {
    // Only the latch is lowered. A context section already stored is not removed here.
    releve = false;
}

void brancherMouvementReduit(bool (*lecture)()) {
    mouvementReduit = lecture;
}

bool regarder(QtMsgType type, const QString& message) {
    if (releve.load())
        return false;
    const auto* app = QCoreApplication::instance();
    // Widgets may only be read from the application's thread. A warning from another thread is
    // dropped without setting the latch, so a later one on the main thread can still be recorded.
    if (app == nullptr || QThread::currentThread() != app->thread())
        return false;
    if (type == QtDebugMsg || type == QtInfoMsg || !message.startsWith(prefixe))
        return false;
    // Set before the survey, so that a call made while relever() runs returns at once instead of
    // starting another.
    releve = true;
    Plateforme::ClientDeRapports::courant().poserContexte(section, relever(adresseDeLObjet(message)));
    return true;
}

std::optional<quint64> adresseDeLObjet(const QString& texte) {
    // For an object written as QWidget: 0x1f4 between angle brackets, the capture is 1f4 and the
    // result 500. At most 16 hexadecimal digits are accepted, which is what fits in 64 bits.
    static const QRegularExpression motif(QStringLiteral("<[A-Za-z_][A-Za-z0-9_.]{0,119}: 0x([0-9a-fA-F]{1,16})>"));
    const auto m = motif.match(texte);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const quint64 a = m.captured(1).toULongLong(&ok, 16);
    return ok ? std::optional(a) : std::nullopt;
}

QVariantMap relever(std::optional<quint64> adresse) {
    QVariantMap r;
    const QWidgetList fenetres = QApplication::topLevelWidgets();
    QStringList liste;
    for (const QWidget* f : fenetres) {
        if (liste.size() == fenetresListees)
            break;
        liste << nomCourt(f) + u' ' + taille(f->frameGeometry().size()) +
                     (f->isVisible() ? QString() : QStringLiteral(" (cachée)"));
    }
    r.insert(QStringLiteral("fenetres"), liste);
    r.insert(QStringLiteral("ecrans"), static_cast<int>(QGuiApplication::screens().size()));
    r.insert(QStringLiteral("application"), QGuiApplication::applicationState() == Qt::ApplicationActive
                                                ? QStringLiteral("active")
                                                : QStringLiteral("inactive"));
    const QWidget* fautive = nullptr;
    // The address is only compared with those of the existing top-level windows, never followed. A
    // destroyed window or a child widget therefore ends as not found.
    if (adresse)
        for (const QWidget* f : fenetres)
            if (reinterpret_cast<quintptr>(f) == *adresse) {
                fautive = f;
                break;
            }
    // The general entries are still returned, but those on state, scale and tree are absent.
    if (fautive == nullptr) {
        r.insert(QStringLiteral("fautive"), QStringLiteral("introuvable"));
        return r;
    }
    r.insert(QStringLiteral("fautive"), nomCourt(fautive) + u' ' + taille(fautive->frameGeometry().size()));
    r.insert(QStringLiteral("etat"), etat(fautive));
    r.insert(QStringLiteral("echelle"), fautive->devicePixelRatioF());
    Parcours p;
    descendre(fautive, {}, p);
    r.insert(QStringLiteral("vues"), p.vues);
    r.insert(QStringLiteral("a mettre a jour"), p.aMettreAJour);
    r.insert(QStringLiteral("hotes"), p.hotes);
    return r;
}

QString nomComplet(const QObject* objet) {
    // A Q followed by a capital marks a Qt class: QLabel stays QLabel, Texte becomes Quorel.Texte,
    // and a name starting with Quo is treated as one of ours.
    const QString classe = QString::fromLatin1(objet->metaObject()->className());
    // Les classes de Qt gardent leur nom nu ; les nôtres portent celui du module.
    const bool deQt = classe.size() > 1 && classe[0] == u'Q' && classe[1].isUpper();
    return deQt ? classe : module + u'.' + classe;
}

QString nomCourt(const QObject* objet) {
    QString nom = nomComplet(objet);
    // Template arguments are cut before the length limit applies.
    if (const auto chevron = nom.indexOf(u'<'); chevron >= 0)
        nom.truncate(chevron);
    return nom.left(longueurDuNom);
}

QString taille(QSizeF t) {
    const auto entier = [](qreal v) {
        // Converting an infinite or NaN value to an integer is undefined, hence the question mark.
        // A size of 799.6 by 600.2 gives 800 × 600.
        return std::isfinite(v) ? QString::number(static_cast<qlonglong>(std::round(v))) : QStringLiteral("?");
    };
    return entier(t.width()) + QStringLiteral(" \u00d7 ") + entier(t.height());
}

QStringList etat(const QWidget* f) {
    QStringList e;
    if (QApplication::activeWindow() == f)
        e << QStringLiteral("cle");
    if (qobject_cast<const QMainWindow*>(f) != nullptr)
        e << QStringLiteral("principale");
    if (!f->isVisible())
        e << QStringLiteral("cachee");
    if (f->isMinimized())
        e << QStringLiteral("reduite");
    if (f->isFullScreen())
        e << QStringLiteral("plein-ecran");
    // Pas de redimensionnement « en direct » observable ici.
    for (const QObject* enfant : f->children()) {
        // Only the first visible window-modal dialog is named; the test after the loop records the
        // reverse link, from a sheet to its parent's window.
        const auto* feuille = qobject_cast<const QDialog*>(enfant);
        if (feuille && feuille->isWindow() && feuille->isVisible() && feuille->windowModality() == Qt::WindowModal) {
            e << QStringLiteral("feuille:") + nomCourt(feuille);
            break;
        }
    }
    if (f->windowModality() == Qt::WindowModal && f->parentWidget() != nullptr)
        e << QStringLiteral("feuille-de:") + nomCourt(f->parentWidget()->window());
    // Darkness is judged from the window's own palette: a background lightness of 0.2 counts as
    // dark, 0.5 does not.
    if (f->palette().color(QPalette::Window).lightnessF() < 0.5)
        e << QStringLiteral("sombre");
    if (mouvementReduit && mouvementReduit())
        e << QStringLiteral("sans-mouvement");
    return e;
}

QStringList typesDeLApplication(const QString& nomDeType) {
    static const QRegularExpression qualifie(
        QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_.]{0,79})"));
    QStringList types;
    auto it = qualifie.globalMatch(nomDeType);
    while (it.hasNext() && types.size() < typesParLigne) {
        const auto m = it.next();
        // Quorel.Carte gives Carte, and QLabel, having no dot, gives nothing. Repeated names are
        // kept once.
        if (m.captured(1) == module && !types.contains(m.captured(2)))
            types << m.captured(2);
    }
    return types;
}

QString ligne(const QStringList& chemin, const QWidget* vue) {
    QString l = chemin.join(QStringLiteral(" < "));
    // The full name is used because nomCourt() drops template arguments, where other types may be
    // named. A Carte inside a QWidget gives both names with their sizes, then [Carte].
    const QStringList types = typesDeLApplication(nomComplet(vue));
    if (!types.isEmpty())
        l += QStringLiteral(" [") + types.join(QStringLiteral(", ")) + u']';
    return l;
}

}  // namespace SondeDeMiseEnPage
