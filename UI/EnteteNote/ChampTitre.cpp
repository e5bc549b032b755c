/*
 * Keeps a plain text editor and the note's title in step, both ways. Typing goes from texteChange
 * to the model through texteTape, then suivre reads the title back and writes it only where it
 * differs; pose_ stops that write from being taken for typing. Keys, clicks and focus changes are
 * reported to the model too, and the height follows the number of wrapped lines.
 */
#include "UI/EnteteNote/ChampTitre.h"

#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/EnteteNoteModele.h"
#include "Core/PageNote/PageNoteModele.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>

#include <cmath>

ChampTitre::ChampTitre(EnteteNoteModele* entete, QWidget* parent) : QPlainTextEdit(parent), entete_(entete) {
    setObjectName(QStringLiteral("champTitre"));
    setAccessibleName(QStringLiteral("Titre de la note"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Off, so that Tab reaches keyPressEvent instead of moving the focus by itself.
    setTabChangesFocus(false);
    // Le titre passe à la ligne entre les mots, jamais au milieu d'un mot.
    setWordWrapMode(QTextOption::WordWrap);
    setPlaceholderText(EnteteNoteModele::sansTitre);
    QFont police = Typographie::texte(22, QFont::Bold);
    setFont(police);
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::suivrePalette(this, [](QPalette& p, const QWidget* vue) {
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, Theme::couleur(&Palette::encre, vue));
        p.setColor(QPalette::PlaceholderText, Theme::couleur(&Palette::encreTertiaire, vue));
    });
    viewport()->setAutoFillBackground(false);
    connect(this, &QPlainTextEdit::textChanged, this, &ChampTitre::texteChange);
    if (entete_) {
        connect(entete_, &EnteteNoteModele::rendreLeFocus, this, [this] {
            if (hasFocus())
                clearFocus();
        });
        if (PageNoteModele* page = entete_->page())
            connect(page, &PageNoteModele::titreChange, this, &ChampTitre::suivre);
    }
    suivre();
}

void ChampTitre::suivre() {
    if (!entete_ || !entete_->page())
        return;
    const QString titre = entete_->page()->titre();
    // setPlainText resets the cursor and the undo history, so an equal text is left alone.
    if (toPlainText() != titre) {
        // setPlainText emits textChanged before it returns; without pose_ the model's own title
        // would come back to it as typed text.
        pose_ = true;
        setPlainText(titre);
        moveCursor(QTextCursor::End);
        pose_ = false;
    }
    setEnabled(entete_->titreActif());
    setToolTip(entete_->aideDuTitre());
    setFixedHeight(hauteurVoulue());
}

int ChampTitre::hauteurVoulue() const {
    const QFontMetricsF m(font());
    int lignes = 0;
    // A block not laid out yet may report 0 lines and counts as 1. Two lines at a spacing of 27.5
    // give 55 + 4 = 59; past lignesMax the height stops growing.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lignes += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    lignes = std::clamp(lignes, 1, lignesMax);
    return int(std::ceil(lignes * m.lineSpacing())) + 4;
}

QSize ChampTitre::sizeHint() const {
    return {QPlainTextEdit::sizeHint().width(), hauteurVoulue()};
}

void ChampTitre::texteChange() {
    if (pose_ || !entete_)
        return;
    // Une fin de ligne : le modèle joint les morceaux et demande de rendre le focus.
    entete_->texteTape(toPlainText());
    // Puts the model's version in the field if it altered the text, and adjusts the height even if
    // it did not.
    suivre();
}

void ChampTitre::keyPressEvent(QKeyEvent* e) {
    if (entete_)
        entete_->noterUnGesteDansLeTitre();
    switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (entete_)
                entete_->descendreDansLeCorps();
            e->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Entrée rend le focus au corps, le curseur au début, comme Tab.
            if (entete_)
                entete_->descendreDansLeCorps();
            // The call above may leave the focus here. No newline is inserted, since the base
            // class does not get the key.
            if (hasFocus())
                clearFocus();
            e->accept();
            return;
        default:
            QPlainTextEdit::keyPressEvent(e);
    }
}

void ChampTitre::mousePressEvent(QMouseEvent* e) {
    if (entete_)
        entete_->noterUnGesteDansLeTitre();
    QPlainTextEdit::mousePressEvent(e);
}

void ChampTitre::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    if (entete_)
        entete_->focusDuTitre(true);
}

void ChampTitre::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    if (entete_)
        entete_->focusDuTitre(false);
}

void ChampTitre::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    // Comes after the base class, since a new width wraps the text anew. The resize this may cause
    // settles, as the height follows from the width.
    setFixedHeight(hauteurVoulue());
}
