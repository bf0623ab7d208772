#pragma once

// What tells the five set-property wizards apart, besides their property page, their accessors
// and their confirmation sentence: the translation context and key of each text their wizard,
// introduction page and confirmation page show, and their picture. Every text stays under the
// context of the class that shows it, as the translation file pairs them.
struct SetPropertyWizardTraits
{
    const char* wizardContext;
    const char* wizardTitle;
    // Under :icons/32x32/: the wizard's window icon and its introduction's logo.
    const char* icon;

    const char* introductionContext;
    const char* introductionTitle;
    const char* introductionSubTitle;
    const char* introductionText;
    // Whether the introduction's text names the object first (%1) and the holder second (%2);
    // the other way round otherwise.
    bool introductionNamesObjectFirst;

    const char* confirmationContext;
    const char* confirmationTitle;
    const char* confirmationSubTitle;
};

namespace setpropertywizards {

extern const SetPropertyWizardTraits activeHours;
extern const SetPropertyWizardTraits expirationDate;
extern const SetPropertyWizardTraits passcode;
extern const SetPropertyWizardTraits revision;
extern const SetPropertyWizardTraits sessionDuration;

} // namespace setpropertywizards
