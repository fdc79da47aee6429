/*
 * Defines the icon, dialog and control ids that the settings template and its procedure share; the
 * tests find each control by these same numbers.
 */
#pragma once
// Resource ids of Orvalis.

#include "resources/SaverResources.h"  // the e-mail link's id

#define IDI_ORVALIS 100
#define IDD_ORVALIS_SETTINGS 101

#define IDC_SIZE_EDIT 1000
#define IDC_SPEED_SLIDER 1002
#define IDC_SIZE_SPIN 1003
#define IDC_COUNT_EDIT 1004
#define IDC_COUNT_SPIN 1005
#define IDC_COMBINE_OR 1006
#define IDC_COMBINE_XOR 1007
#define IDC_SHAPE_CIRCLE 1009
#define IDC_SHAPE_ELLIPSE 1010
#define IDC_SHAPE_STAR 1011
#define IDC_SHAPE_SQUARE 1012

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
